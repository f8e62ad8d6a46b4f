/*
 * Lays out the same about dialog with a label of its own. CLinkStatic shows the link text in blue
 * with a hand cursor, and on a left-button release it opens the address derived from that text.
 */
#include "update/about_dlg.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "update/update_texts.h"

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
    if (event->button() == Qt::LeftButton) QDesktopServices::openUrl(QUrl(target(text())));
    // Every release reaches QLabel, whichever button it was.
    QLabel::mouseReleaseEvent(event);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("Update のﾊﾞｰｼﾞｮﾝ情報"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(texts::kWindowCaption), this));
    layout->addWidget(new CLinkStatic(QString::fromUtf8(kLinkText), this));
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("ok");
    ok->setDefault(true);
    ok->setToolTip(QString::fromUtf8(texts::kAboutOkTip));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok);
}

}  // namespace kartevo::update
