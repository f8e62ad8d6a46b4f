/*
 * A label that opens its own text through the desktop when the left button is released.
 */
#include "update/link_label.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace kartevo::update {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setObjectName("link");
    setStyleSheet("color: blue;");
    setCursor(Qt::PointingHandCursor);
}

QString LinkLabel::target(const QString& text) {
    return text.contains(':') ? text : "mailto:" + text;
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) QDesktopServices::openUrl(QUrl(target(text())));
    QLabel::mouseReleaseEvent(event);
}

}  // namespace kartevo::update
