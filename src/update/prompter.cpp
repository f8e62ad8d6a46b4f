/*
 * Maps the prompter interface onto Qt's static QMessageBox calls. These are modal and return only
 * when the box is closed.
 */
#include "update/prompter.h"

#include <QMessageBox>

namespace kartevo::update {

void MessageBoxPrompter::message(QWidget* parent, const QString& text, const QString& caption,
                                 MessageIcon icon) {
    // The interface takes the text before the caption, while QMessageBox takes the caption first,
    // so the order is swapped here.
    switch (icon) {
        case MessageIcon::Information:
            QMessageBox::information(parent, caption, text);
            break;
        case MessageIcon::Warning:
            QMessageBox::warning(parent, caption, text);
            break;
        case MessageIcon::Error:
            QMessageBox::critical(parent, caption, text);
            break;
    }
}

bool MessageBoxPrompter::question(QWidget* parent, const QString& text, const QString& caption) {
    // Any answer other than Yes gives false.
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

}  // namespace kartevo::update
