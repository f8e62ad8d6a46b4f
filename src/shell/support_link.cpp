/*
 * Makes a label act as a link: the constructor sets the underline, blue text and hand cursor, the
 * enter and leave handlers switch between orange and blue, and a left-button release inside the
 * label passes target() to the opener.
 */
#include "shell/support_link.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace kartevo {

SupportLink::SupportLink(const QString& text, QWidget* parent) : QLabel(text, parent) {
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setColour(QColor(0, 0, 255));
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    // The default opener; setOpener swaps it out.
    open_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

QUrl SupportLink::target(const QString& text) {
    if (text.contains(QLatin1Char(':'))) return QUrl(text);
    return QUrl(QStringLiteral("mailto:") + text);
}

void SupportLink::setColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void SupportLink::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    setColour(QColor(255, 128, 0));
    QLabel::enterEvent(event);
}

void SupportLink::leaveEvent(QEvent* event) {
    hovered_ = false;
    setColour(QColor(0, 0, 255));
    QLabel::leaveEvent(event);
}

void SupportLink::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the label, so pressing and then dragging off it opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open_(target(text()));
    QLabel::mouseReleaseEvent(event);
}

}  // namespace kartevo
