#pragma once
// The name of a profile: read from the profile index for the main window's title, and asked
// of the person in the name dialog "プロファイル名変更".
#include <QDialog>
#include <QString>
#include <optional>

#include "settings/settings_files.h"

class QLineEdit;
class QPushButton;

namespace kartevo {

// The name of profile `profile` in the profile index; empty when it cannot be read.
QString profileName(const SettingsFiles& files, int profile);

// "Kartevo Ver 0.7 Unicode版 [n:name]"
QString mainWindowTitle(int profile, const QString& name);

class ProfileNameDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ProfileNameDialog(const QString& name, QWidget* parent = nullptr);

    // The edited name cut to its first 200 characters.
    QString name() const;
    QLineEdit* edit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Shows the dialog with `name`; the entered name, or nothing for 取り消し.
    static std::optional<QString> ask(QWidget* parent, const QString& name);
    // The next dialogs are not shown; they end with these answers in turn (nothing: 取り消し).
    static void queueAnswer(std::optional<QString> answer);
    // The names the dialogs were opened with since the last call (shown or answered).
    static QStringList namesAsked();

  private:
    QLineEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace kartevo
