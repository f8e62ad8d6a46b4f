#pragma once
// The program's message boxes. Tests set the next answer (and read what was shown) so that a
// modal box never waits for a person.
#include <QMessageBox>
#include <QString>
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
