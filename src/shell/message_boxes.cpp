#include "shell/message_boxes.h"

#include <mutex>

namespace kartevo {

namespace {

std::mutex guard;
std::optional<bool> nextAnswer;
std::optional<MessageBoxes::Shown> shown;

std::optional<bool> takeNextAnswer(const QString& text, const QString& caption) {
    std::lock_guard lock(guard);
    shown = MessageBoxes::Shown{text, caption};
    return std::exchange(nextAnswer, std::nullopt);
}

QMessageBox::Icon iconOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Question:
            return QMessageBox::Question;
        default:
            return QMessageBox::Critical;
    }
}

}  // namespace

void MessageBoxes::show(QWidget* parent, const QString& text, const QString& caption,
                        MessageIcon icon) {
    if (takeNextAnswer(text, caption)) return;
    QMessageBox box(iconOf(icon), caption, text, QMessageBox::Ok, parent);
    box.exec();
}

bool MessageBoxes::askYesNo(QWidget* parent, const QString& text, const QString& caption) {
    if (const auto answer = takeNextAnswer(text, caption)) return *answer;
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxes::setNextAnswer(bool yes) {
    std::lock_guard lock(guard);
    nextAnswer = yes;
}

std::optional<MessageBoxes::Shown> MessageBoxes::lastShown() {
    std::lock_guard lock(guard);
    return shown;
}

void MessageBoxes::forgetShown() {
    std::lock_guard lock(guard);
    shown.reset();
}

}  // namespace kartevo
