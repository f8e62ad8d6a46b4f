/*
 * Holds the fixed strings the updater shows: captions, the question, status lines, completion and
 * failure messages, and the window's button labels and tips. Four of them take one %s:
 * kDownloading, kDownloadFailed, kSignatureInvalid and kTimeoutRefused. The update check fills
 * these through its formatted helper with a slot name, a published file name or a config line. The
 * rest are shown as they stand.
 */
#pragma once
// The updater's own texts.
namespace kartevo::update::texts {

inline constexpr const char* kWindowCaption = "Kartevo Updateプログラム Ver 0.1";
inline constexpr const char* kQuestionCaption = "Kartevo Update";
inline constexpr const char* kDoneCaption = "Update";
inline constexpr const char* kAskUpdate =
    "新しいファイルに更新できます。\n更新しますか？\n\n更新する場合はKartevo本体及びヘルプファイル"
    "等を"
    "終了させてください。";
inline constexpr const char* kProgramRunning =
    "Kartevo本体が起動しています\nKartevo本体を終了させてください";
inline constexpr const char* kDone = "更新を完了しました";
inline constexpr const char* kDoneWithUpdater =
    "更新を完了しました\nupdate.exeも更新されましたので終了ボタンを押してください";
inline constexpr const char* kUpdaterReplaced = "update.exeの更新を完了しました";
// The status line while each slot's file downloads, with the slot's name field in place of %s.
inline constexpr const char* kDownloading = "%s をダウンロード中 ... ";
// Failures, which the person is told of instead of a completion message.
inline constexpr const char* kDefinitionMissing =
    "更新情報(kartevo.udt)を取得できませんでした\nしばらくしてからもう一度アップデートチェックを"
    "行ってください";
inline constexpr const char* kDownloadFailed = "%s をダウンロードできませんでした";
inline constexpr const char* kSignatureInvalid =
    "%s の署名を確認できませんでした\nこのファイルは更新しません";
inline constexpr const char* kNoPublisherKey =
    "update.cfg に配布元の公開鍵(key=)が設定されていないか読み取れないため、ダウンロードした"
    "ファイルの署名を確認できません\nファイルは更新しません";
// The range 1 to 3600 and the 15 in this text repeat the bounds in UpdateConfig::fromText and the
// built-in timeoutSeconds; changing those means changing this text too.
inline constexpr const char* kTimeoutRefused =
    "update.cfg の %s は使えません (timeout は 1～3600 秒)\n組み込みの値 15 秒で続けます";
inline constexpr const char* kVersionsNotWritten =
    "kartevo.ver を書き込めませんでした\n次回のアップデートチェックで再度更新します";
inline constexpr const char* kLockFailed = "ロックファイルを作成できませんでした。";
inline constexpr const char* kSomeFailed =
    "更新できなかったファイルがあります\n次回のアップデートチェックで再度更新します";
// Begins with a line break because it is appended to kSomeFailed or kVersionsNotWritten.
inline constexpr const char* kUpdaterAlsoReplaced =
    "\nupdate.exeも更新されましたので終了ボタンを押してください";
inline constexpr const char* kUpdaterCopyFailed = "update.exeの更新に失敗しました";
// An installed copy: the package manager owns the program folder.
inline constexpr const char* kPackagedCopy =
    "このKartevoはシステムのパッケージマネージャーで更新されます\n"
    "アップデートプログラムはファイルを変更しません";

// Window.
inline constexpr const char* kCheckButton = "アップデートチェック";
inline constexpr const char* kCloseButton = "終了";
inline constexpr const char* kSaveButton = "ファイルへ保存";
inline constexpr const char* kCancelButton = "ｷｬﾝｾﾙ";
inline constexpr const char* kAboutMenu = "Update のﾊﾞｰｼﾞｮﾝ情報(&A)...";
inline constexpr const char* kCheckTip =
    "更新があるかチェックし、アップデートを行います\n\n※必ずKartevo本体及びヘルプファイル等は\n先"
    "に終了させておいてください。\nアップデートプログラム内から終了処理を行うことはありませんので\n"
    "アップデートに失敗することもあります";
inline constexpr const char* kCloseTip = "アップデートプログラムを終了します";
inline constexpr const char* kAboutOkTip = "閉じる";

}  // namespace kartevo::update::texts
