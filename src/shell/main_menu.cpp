/*
 * Builds the main window's four menus and returns their actions in a MainMenu struct. Only the
 * check state is set here; the window connects each action and sets the initial check marks from
 * its settings.
 */
#include "shell/main_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace kartevo {

MainMenu MainMenu::build(QMenuBar* bar) {
    MainMenu m{};
    // Returns the action so creation, checkability and the assignment fit in one expression.
    auto checkable = [](QAction* action) {
        action->setCheckable(true);
        return action;
    };
    QMenu* file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    m.exit = file->addAction(QStringLiteral("Kartevoの終了(&E)"));

    QMenu* options = bar->addMenu(QStringLiteral("設定(&O)"));
    QMenu* title = options->addMenu(QStringLiteral("タイトル(&T)"));
    m.noTitleAtStart =
        checkable(title->addAction(QStringLiteral("起動時タイトルを表示しない(&T)")));
    m.showTitle = title->addAction(QStringLiteral("もう一度タイトルを見る(&1)"));
    m.showTitleStaying = title->addAction(QStringLiteral("ずっと表示したままにする(&2)"));
    QMenu* profiles = options->addMenu(QStringLiteral("プロファイル設定(&P)"));
    m.profileScreen = profiles->addAction(QStringLiteral("設定画面(&E)"));
    m.confirmSaveOnChange =
        checkable(profiles->addAction(QStringLiteral("設定変更時、終了時に保存確認(&S)")));
    m.restoreDefaults = profiles->addAction(QStringLiteral("デフォルトに戻す(&D)"));
    m.saveTabPosition = checkable(options->addAction(QStringLiteral("タブ位置を保存する(&T)")));
    m.saveDrivePosition =
        checkable(options->addAction(QStringLiteral("ドライブ丸ごとのドライブ位置を保存する(&D)")));

    QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
    const QString tabs[] = {QStringLiteral("基本設定(&B)"), QStringLiteral("応用設定(&E)"),
                            QStringLiteral("拡張機能(&X)"), QStringLiteral("マルチフォルダ(&M)"),
                            QStringLiteral("情報表示(&I)")};
    // The action at index i matches tab i of the main window, which passes i to its tab selection.
    for (int i = 0; i < 5; ++i) m.selectTab[i] = view->addAction(tabs[i]);

    QMenu* help = bar->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    m.help = help->addAction(QStringLiteral("目次(&C)"));
    m.version = help->addAction(QStringLiteral("バージョン情報(&A)"));
    // Returned by value; the actions themselves are owned by their menus on the bar.
    return m;
}

}  // namespace kartevo
