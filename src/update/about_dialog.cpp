/*
 * Builds the updater's about dialog from top to bottom: a caption label from the shared texts, a
 * LinkLabel carrying kLinkText, and an OK button whose click accepts the dialog.
 */
#include "update/about_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "update/link_label.h"
#include "update/update_texts.h"

namespace kartevo::update {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("Update のﾊﾞｰｼﾞｮﾝ情報"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(texts::kWindowCaption), this));
    layout->addWidget(new LinkLabel(QString::fromUtf8(kLinkText), this));
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("ok");
    // Making it the default button lets Enter close the dialog through the same accept path.
    ok->setDefault(true);
    ok->setToolTip(QString::fromUtf8(texts::kAboutOkTip));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok);
}

}  // namespace kartevo::update
