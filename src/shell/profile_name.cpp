/*
 * Reads a profile's name from the profile index for the window title, and asks for a new name in a
 * small dialog whose result is cut to the dialog's limit. A queue of answers held in this file can
 * take the dialog's place: ask uses the front answer instead of showing the dialog. Every call,
 * whether answered from the queue or shown, records the name it opened with until namesAsked takes
 * them.
 */
#include "shell/profile_name.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <deque>

#include "settings/profile_index.h"

namespace kartevo {

namespace {

// Shared by every ask call; answers are used in the order queueAnswer pushed them, and a queued
// nullopt acts as 取り消し.
std::deque<std::optional<QString>> queuedAnswers;
QStringList asked;

}  // namespace

QString profileName(const SettingsFiles& files, int profile) {
    return QString::fromStdU16String(ProfileIndex(files).name(profile));
}

QString mainWindowTitle(int profile, const QString& name) {
    return QStringLiteral("Kartevo Ver %1 [%2:%3]")
        .arg(QStringLiteral("0.7 Unicode版"))
        .arg(profile)
        .arg(name);
}

ProfileNameDialog::ProfileNameDialog(const QString& name, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("プロファイル名変更"));
    edit_ = new QLineEdit(name, this);
    edit_->setMinimumWidth(260);
    edit_->setToolTip(
        QStringLiteral("ここに変更するプロファイル名を入れてください。\r\n最大200文字以内"));
    ok_ = new QPushButton(QStringLiteral("設定"), this);
    ok_->setToolTip(QStringLiteral("プロファイルを変更します。"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("取り消し"), this);
    cancel_->setToolTip(QStringLiteral("変更せずに閉じます。"));
    for (QWidget* w :
         {static_cast<QWidget*>(edit_), static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel_)})
        w->setToolTipDuration(10000);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(ok_, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    // The field takes the keyboard a moment after the dialog has opened.
    QTimer::singleShot(200, edit_, [this] { edit_->setFocus(); });
}

QString ProfileNameDialog::name() const {
    return QString::fromStdU16String(
        cutProfileName(edit_->text().toStdU16String(), kProfileNameDialogLimit));
}

std::optional<QString> ProfileNameDialog::ask(QWidget* parent, const QString& name) {
    // Recorded before the queue is checked, so dialogs answered from the queue and dialogs shown
    // both count.
    asked << name;
    if (!queuedAnswers.empty()) {
        auto answer = queuedAnswers.front();
        queuedAnswers.pop_front();
        if (!answer) return std::nullopt;
        // A queued answer stands for the text typed: it is cut as the dialog cuts it.
        return QString::fromStdU16String(
            cutProfileName(answer->toStdU16String(), kProfileNameDialogLimit));
    }
    ProfileNameDialog dialog(name, parent);
    // Any close other than acceptance, Esc included, gives nothing.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.name();
}

void ProfileNameDialog::queueAnswer(std::optional<QString> answer) {
    queuedAnswers.push_back(std::move(answer));
}

QStringList ProfileNameDialog::namesAsked() {
    // std::exchange hands back the list and leaves it empty, so each name is reported once.
    return std::exchange(asked, {});
}

}  // namespace kartevo
