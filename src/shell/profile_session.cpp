/*
 * Keeps the folder list and a copy of the record for the profile in use while the main window
 * runs, and answers the window's requests. The constructor loads the folder list, shows and
 * collects the pages, then copies the record, so later comparisons start from the record as the
 * pages produce it. Each action that reads the pages collects them into the record and
 * keptFolders_ first; exitSave compares the record with the copy byte for byte and either saves at
 * once or asks.
 */
#include "shell/profile_session.h"

#include <QMouseEvent>
#include <cstring>

#include "settings/profile_index.h"
#include "shell/basic_page.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/profile_name.h"
#include "shell/profile_screen.h"

namespace kartevo {

ProfileSession::ProfileSession(Parts parts, MainWindow& window) : parts_(parts), window_(window) {
    keptFolders_ = parts_.files.loadFolderList(parts_.state.currentProfile);
    window_.showPages(keptFolders_);
    // The snapshot is the record as the pages give it back, so that the display conversions
    // alone never count as a change.
    window_.collectPages(keptFolders_);
    snapshot_ = std::make_unique<SettingsBlock>(parts_.record);

    connect(&window_, &MainWindow::profileScreenRequested, this,
            &ProfileSession::openProfileScreen);
    connect(&window_, &MainWindow::restoreDefaultsRequested, this,
            &ProfileSession::restoreDefaults);
    connect(&window_, &MainWindow::folderListChanged, this, &ProfileSession::markFolderListChanged);
    connect(&window_, &MainWindow::ending, this, &ProfileSession::exitSave);
    // Watches the basic page for the Ctrl and right double-click that eventFilter turns into the
    // profile screen.
    window_.basicPage()->installEventFilter(this);
}

ProfileSession::~ProfileSession() = default;

// Ctrl and a double-click of the right button on the basic page open the profile screen.
bool ProfileSession::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && (mouse->modifiers() & Qt::ControlModifier)) {
            // Queued so the modal profile screen opens after the mouse event has been handled, not
            // inside the filter; returning true keeps the double-click from the page.
            QMetaObject::invokeMethod(this, &ProfileSession::openProfileScreen,
                                      Qt::QueuedConnection);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ProfileSession::openProfileScreen() {
    // Nothing happens while a run is going.
    if (window_.running()) return;
    // Collected first so the profile screen saves and switches with what is on the pages.
    window_.collectPages(keptFolders_);
    int result;
    {
        ProfileScreen screen(
            {parts_.files, parts_.state, parts_.record, keptFolders_, parts_.clock}, false,
            &window_);
        result = screen.exec();
    }
    // Shown after any result, since the screen worked on the record and the folder list by
    // reference.
    window_.showPages(keptFolders_);
    if (result == ProfileScreen::kSwitched)
        window_.showProfileName(profileName(parts_.files, parts_.state.currentProfile));
}

void ProfileSession::restoreDefaults() {
    // Only the record and the pages change; the folder list is kept.
    kartevo::restoreDefaults(parts_.record, parts_.clock.now());
    window_.showPages(keptFolders_);
}

QString ProfileSession::exitQuestion() {
    return QStringLiteral(
        "Kartevoの設定項目が変更されました。\n以下の保存の種類から選択してください保存を行います。"
        "\n\n"
        "[はい]新規プロファイルを作成し保存します。\n[いいえ]現在のプロファイルへ保存します。\n"
        "[キャンセル]保存せずに終了します。");
}

void ProfileSession::saveToProfileInUse() {
    saveProfile(parts_.files, parts_.state.currentProfile, parts_.record, keptFolders_,
                parts_.clock.now());
}

void ProfileSession::exitSave() {
    // The window's ending may arrive more than once; only the first call saves or asks.
    if (exitDone_) return;
    exitDone_ = true;
    window_.collectPages(keptFolders_);
    // The whole block is compared byte for byte with the copy taken at start-up.
    const bool changed = std::memcmp(&parts_.record, snapshot_.get(), sizeof(SettingsBlock)) != 0;
    // Saved without asking when the confirm setting is 0 or when neither the record nor the folder
    // list changed.
    if (parts_.state.confirmSaveOnChange == 0 || (!changed && !folderListChanged_)) {
        saveToProfileInUse();
        return;
    }
    // The question repeats only when the name dialog is cancelled.
    for (;;) {
        switch (MessageBoxes::askYesNoCancel(&window_, exitQuestion(), QStringLiteral("Kartevo"),
                                             true)) {
            case MessageBoxes::Answer::Yes: {
                const auto name = ProfileNameDialog::ask(&window_, QStringLiteral("新規"));
                if (!name) continue;  // the question again
                // With every number used up the settings still reach the profile in use.
                if (!saveAsNewProfile(parts_.files, parts_.state, parts_.record, keptFolders_,
                                      name->toStdU16String(), parts_.clock.now()))
                    saveToProfileInUse();
                return;
            }
            case MessageBoxes::Answer::No:
                saveToProfileInUse();
                return;
            // キャンセル ends without saving anything.
            case MessageBoxes::Answer::Cancel:
                return;
        }
    }
}

}  // namespace kartevo
