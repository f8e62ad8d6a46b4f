#pragma once
// The program's message boxes. Tests set the next answer (and read what was shown) so that a
// modal box never waits for a person.
#include <QMessageBox>
#include <QString>
#include <memory>
#include <optional>

#include "collect/interaction.h"

class QWidget;

namespace kartevo {

class MessageBoxes {
  public:
    static void show(QWidget* parent, const QString& text, const QString& caption,
                     MessageIcon icon);
    // True for Yes.
    static bool askYesNo(QWidget* parent, const QString& text, const QString& caption);

    enum class Answer { Yes, No, Cancel };
    // A question with Yes, No and Cancel; `defaultNo` makes No the default button.
    static Answer askYesNoCancel(QWidget* parent, const QString& text, const QString& caption,
                                 bool defaultNo);
    static std::unique_ptr<QMessageBox> yesNoCancelBox(QWidget* parent, const QString& text,
                                                       const QString& caption, bool defaultNo);
    // The next three-answer questions are not shown; they get these answers in turn.
    static void queueAnswer(Answer answer);
    // How many three-answer questions were answered from the queue since the last call.
    static int queuedAnswersTaken();

    // The next box is not shown; a question gets `yes` as its answer.
    static void setNextAnswer(bool yes);
    struct Shown {
        QString text, caption;
    };
    // The last box shown or answered in its place.
    static std::optional<Shown> lastShown();
    static void forgetShown();
};

}  // namespace kartevo
