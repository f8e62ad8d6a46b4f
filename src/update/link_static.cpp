/*
 * A label that opens its own text through the desktop on a left-button release, with "mailto:" in
 * front when the text has no colon.
 */
#include "update/link_static.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace kartevo::update {

CLinkStatic::CLinkStatic(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setObjectName("link");
    setStyleSheet("color: blue;");
    setCursor(Qt::PointingHandCursor);
}

QString CLinkStatic::target(const QString& text) {
    return text.contains(':') ? text : "mailto:" + text;
}

void CLinkStatic::mouseReleaseEvent(QMouseEvent* event) {
    // The base handler still runs after the open, so QLabel's own release handling is kept.
    if (event->button() == Qt::LeftButton) QDesktopServices::openUrl(QUrl(target(text())));
    QLabel::mouseReleaseEvent(event);
}

}  // namespace kartevo::update
