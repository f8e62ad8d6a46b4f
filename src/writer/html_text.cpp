/*
 * Turns file-system text into forms an HTML page can carry: escapeHtml for element and attribute
 * text, urlEncodePath for link targets; both depend only on their input.
 */
#include "writer/html_text.h"

#include "platform/utf.h"
#include "writer/shown_text.h"

namespace kartevo {

std::u16string escapeHtml(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            default:
                out.push_back(isControlCharacter(c) ? kControlStandIn : c);
        }
    }
    return out;
}

std::u16string urlEncodePath(std::u16string_view path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::u16string out;
    // Encoding works on the UTF-8 bytes, so "é" (C3 A9) becomes "%C3%A9" and "a b#" becomes
    // "a%20b%23".
    for (const unsigned char b : utf16ToUtf8(path)) {
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                           (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~' ||
                           b == '/';
        if (plain) {
            out.push_back(b);
        } else {
            out.push_back(u'%');
            out.push_back(static_cast<char16_t>(kHex[b >> 4]));
            out.push_back(static_cast<char16_t>(kHex[b & 0xF]));
        }
    }
    return out;
}

}  // namespace kartevo
