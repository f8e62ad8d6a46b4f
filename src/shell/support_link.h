#pragma once
// A text shown as a link: underlined, blue, orange while the mouse is over it, with the hand
// cursor. Releasing the left button over it opens the text with the desktop's default
// program; a text without ":" is taken as a mail address.
#include <QLabel>
#include <QUrl>
#include <functional>

namespace kartevo {

class SupportLink : public QLabel {
    Q_OBJECT
  public:
    explicit SupportLink(const QString& text, QWidget* parent = nullptr);

    // What the text opens: the text itself, or "mailto:" and the text when it has no ":".
    static QUrl target(const QString& text);

    // How the address is opened (tests record it instead).
    void setOpener(std::function<void(const QUrl&)> open) { open_ = std::move(open); }
    bool hovered() const { return hovered_; }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void setColour(const QColor& colour);

    std::function<void(const QUrl&)> open_;
    bool hovered_ = false;
};

}  // namespace kartevo
