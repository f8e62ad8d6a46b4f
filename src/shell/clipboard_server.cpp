// kartevo-clipboard: keeps a text on the X11 clipboard after kartevo has ended. It reads the
// text (UTF-8) from standard input, answers one byte on standard output - 'S' when it now owns
// the clipboard, 'M' when a clipboard manager runs (kartevo then hands the text to it), '!' on
// failure - and serves the text until another program takes the clipboard.
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string readAll(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return text;
        }
    }
}

void answer(char c) {
    (void)!::write(1, &c, 1);
}

struct Atoms {
    xcb_atom_t clipboard, manager, targets, utf8, text, plainUtf8, incr;
};

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t selectionOwner(xcb_connection_t* c, xcb_atom_t selection) {
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr),
        &std::free);
    return reply ? reply->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

// Texts larger than this go in pieces (the INCR protocol), as X requests are limited.
constexpr size_t kPiece = 64 * 1024;

struct Transfer {
    xcb_atom_t property, type;
    size_t offset;
};

class Server {
  public:
    Server(xcb_connection_t* c, const Atoms& a, std::string text) : c_(c), a_(a), text_(text) {}

    void request(const xcb_selection_request_event_t& r) {
        xcb_atom_t property = r.property == XCB_ATOM_NONE ? r.target : r.property;
        if (r.target == a_.targets) {
            const xcb_atom_t offered[] = {a_.targets, a_.utf8, a_.plainUtf8, a_.text};
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_ATOM, 32,
                                4, offered);
        } else if (r.target == a_.utf8 || r.target == a_.plainUtf8 || r.target == a_.text) {
            const xcb_atom_t type = r.target == a_.text ? a_.utf8 : r.target;
            if (text_.size() <= kPiece) {
                xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r.requestor, property, type, 8,
                                    static_cast<uint32_t>(text_.size()), text_.data());
            } else {
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c_, r.requestor, XCB_CW_EVENT_MASK, &mask);
                const uint32_t size = static_cast<uint32_t>(text_.size());
                xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r.requestor, property, a_.incr, 32,
                                    1, &size);
                transfers_[r.requestor] = Transfer{property, type, 0};
            }
        } else {
            property = XCB_ATOM_NONE;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = r.time;
        notify.requestor = r.requestor;
        notify.selection = r.selection;
        notify.target = r.target;
        notify.property = property;
        xcb_send_event(c_, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(c_);
    }

    // The requestor deleted the last piece: the next one, and an empty piece at the end.
    void propertyChanged(const xcb_property_notify_event_t& e) {
        if (e.state != XCB_PROPERTY_DELETE) return;
        const auto it = transfers_.find(e.window);
        if (it == transfers_.end() || it->second.property != e.atom) return;
        Transfer& t = it->second;
        const size_t n = std::min(kPiece, text_.size() - t.offset);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, e.window, t.property, t.type, 8,
                            static_cast<uint32_t>(n), text_.data() + t.offset);
        t.offset += n;
        if (n == 0) {
            const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(c_, e.window, XCB_CW_EVENT_MASK, &none);
            transfers_.erase(it);
        }
        xcb_flush(c_);
    }

  private:
    xcb_connection_t* c_;
    Atoms a_;
    std::string text_;
    std::map<xcb_window_t, Transfer> transfers_;
};

}  // namespace

int main() {
    std::string text = readAll(0);
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        answer('!');
        return 1;
    }
    const Atoms a{atom(c, "CLIPBOARD"), atom(c, "CLIPBOARD_MANAGER"),
                  atom(c, "TARGETS"),   atom(c, "UTF8_STRING"),
                  atom(c, "TEXT"),      atom(c, "text/plain;charset=utf-8"),
                  atom(c, "INCR")};
    if (selectionOwner(c, a.manager) != XCB_WINDOW_NONE) {
        answer('M');
        return 0;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    // The selection is taken with a real server time, as the X conventions ask: the time of
    // a property change on our own window.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, a.clipboard, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(c);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const bool found = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (found) time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        if (found) break;
    }
    xcb_set_selection_owner(c, window, a.clipboard, time);
    if (selectionOwner(c, a.clipboard) != window) {
        answer('!');
        return 1;
    }
    answer('S');
    ::close(1);

    Server server(c, a, std::move(text));
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            server.request(*reinterpret_cast<xcb_selection_request_event_t*>(event));
        } else if (type == XCB_PROPERTY_NOTIFY) {
            server.propertyChanged(*reinterpret_cast<xcb_property_notify_event_t*>(event));
        } else if (type == XCB_SELECTION_CLEAR) {
            std::free(event);
            break;
        }
        std::free(event);
    }
    xcb_disconnect(c);
    return 0;
}
