#pragma once
// The list on the clipboard, and its life after kartevo has ended. On X11 a selection dies
// with the program that owns it: at exit it is handed to a running clipboard manager (Qt does
// that when one runs), or else to kartevo-clipboard, a small program of ours that serves it
// until another program takes the clipboard.
#include <QObject>
#include <QString>
#include <string>

namespace kartevo {

class ClipboardKeeper : public QObject {
    Q_OBJECT
  public:
    // `helperPath`: the serving program, beside kartevo.
    explicit ClipboardKeeper(std::string helperPath, QObject* parent = nullptr);

    // Puts the text on the clipboard as Unicode text.
    void put(const QString& text);
    // What the last put placed there (for tests and for the hand-over).
    const QString& text() const { return text_; }

    // Called once before the program ends. Returns what became of the text.
    enum class Fate { NothingToKeep, ClipboardManager, Helper, Lost };
    Fate keepAfterExit();

  private:
    std::string helperPath_;
    QString text_;
};

}  // namespace kartevo
