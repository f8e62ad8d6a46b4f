/*
 * Shows modal message boxes unless a test has set answers in advance. There are two separate
 * paths: nextAnswer serves one show or askYesNo call, and queuedAnswers serves askYesNoCancel
 * calls in turn, counting each in answersTaken. Each showing or asking call except yesNoCancelBox
 * first records its text and caption in `shown`, whether a box appears or not. All of this state
 * sits behind one mutex.
 */
#include "shell/message_boxes.h"

#include <deque>
#include <mutex>

namespace kartevo {

namespace {

std::mutex guard;
std::optional<bool> nextAnswer;
std::optional<MessageBoxes::Shown> shown;
std::deque<MessageBoxes::Answer> queuedAnswers;
int answersTaken = 0;

// Records the box and hands out the set answer once, leaving none for the next call.
std::optional<bool> takeNextAnswer(const QString& text, const QString& caption) {
    std::lock_guard lock(guard);
    shown = MessageBoxes::Shown{text, caption};
    return std::exchange(nextAnswer, std::nullopt);
}

// Any icon other than the three named ones shows as Critical.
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
    // Any set answer, yes or no, stands in for the box; its value does not matter here.
    if (takeNextAnswer(text, caption)) return;
    QMessageBox box(iconOf(icon), caption, text, QMessageBox::Ok, parent);
    box.exec();
}

bool MessageBoxes::askYesNo(QWidget* parent, const QString& text, const QString& caption) {
    if (const auto answer = takeNextAnswer(text, caption)) return *answer;
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // No is the default, so Enter without a choice answers no.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::unique_ptr<QMessageBox> MessageBoxes::yesNoCancelBox(QWidget* parent, const QString& text,
                                                          const QString& caption, bool defaultNo) {
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Question, caption, text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    if (defaultNo) box->setDefaultButton(QMessageBox::No);
    return box;
}

MessageBoxes::Answer MessageBoxes::askYesNoCancel(QWidget* parent, const QString& text,
                                                  const QString& caption, bool defaultNo) {
    {
        std::lock_guard lock(guard);
        shown = MessageBoxes::Shown{text, caption};
        // This queue is separate from setNextAnswer; a single set answer never reaches a
        // three-answer question.
        if (!queuedAnswers.empty()) {
            ++answersTaken;
            const Answer answer = queuedAnswers.front();
            queuedAnswers.pop_front();
            return answer;
        }
    }
    const auto box = yesNoCancelBox(parent, text, caption, defaultNo);
    switch (box->exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        // Any result other than Yes or No gives Cancel.
        default:
            return Answer::Cancel;
    }
}

void MessageBoxes::queueAnswer(Answer answer) {
    std::lock_guard lock(guard);
    queuedAnswers.push_back(answer);
}

int MessageBoxes::queuedAnswersTaken() {
    std::lock_guard lock(guard);
    return std::exchange(answersTaken, 0);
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
