// The whole-drive page: which mounted file systems it offers, the drive kept as savedDrive,
// drops of one and of several items, and runs over a listed and an unreachable mount point.
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "shell/list_save_dialog.h"
#include "shell/main_window_pages.h"
#include "shell/message_boxes.h"
#include "shell/whole_drive_page.h"
#include "shell_fixture.h"

using namespace kartevo;
using namespace kartevo::test;

namespace {

MountedFileSystem fs(const char* mountPoint, const char* type) {
    return {QString::fromUtf8(mountPoint), QByteArray(type)};
}

QStringList mountPoints(const std::vector<MountedFileSystem>& systems) {
    QStringList points;
    for (const auto& s : systems) points << s.mountPoint;
    return points;
}

// QVERIFY here returns only from this helper; a refused drag is still recorded as a failure, and
// the drop is then not sent.
void dropOn(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

}  // namespace

class WholeDrivePageTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before each test, so a box shown by one test is not seen as lastShown by the next.
    void init() { MessageBoxes::forgetShown(); }

    void pseudoFileSystemsAreLeftOut_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("pseudo");
        for (const char* t : {"proc", "sysfs", "cgroup", "cgroup2", "tmpfs", "devtmpfs", "devpts",
                              "mqueue", "debugfs", "tracefs", "securityfs", "bpf", "autofs",
                              "fusectl", "binfmt_misc", "hugetlbfs", "efivarfs"})
            QTest::newRow(t) << QByteArray(t) << true;
        for (const char* t : {"ext4", "xfs", "btrfs", "vfat", "exfat", "ntfs3", "nfs4", "cifs",
                              "iso9660", "overlay", "fuse.sshfs", "squashfs", "zfs"})
            QTest::newRow(t) << QByteArray(t) << false;
    }
    void pseudoFileSystemsAreLeftOut() {
        QFETCH(QByteArray, type);
        QFETCH(bool, pseudo);
        QCOMPARE(isPseudoFileSystem(type), pseudo);
    }

    void realFileSystemsOncePerMountPoint() {
        // Pseudo types, the second "/home" and the empty mount point are dropped; the rest keep
        // their order of appearance.
        const auto real =
            realFileSystems({fs("/", "ext4"), fs("/proc", "proc"), fs("/sys/fs/cgroup", "cgroup2"),
                             fs("/run", "tmpfs"), fs("/home", "btrfs"), fs("/media/usb", "vfat"),
                             fs("/home", "btrfs"), fs("", "ext4")});
        QCOMPARE(mountPoints(real), (QStringList{QStringLiteral("/"), QStringLiteral("/home"),
                                                 QStringLiteral("/media/usb")}));
        // The system's own list holds no pseudo file system either.
        for (const auto& s : mountedRealFileSystems()) QVERIFY(!isPseudoFileSystem(s.type));
    }

    void fileSystemHoldingAPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("entry");
        QTest::newRow("root") << QStringLiteral("/") << 0;
        QTest::newRow("file on root") << QStringLiteral("/etc/passwd") << 0;
        QTest::newRow("mount point itself") << QStringLiteral("/home") << 1;
        QTest::newRow("below a mount point") << QStringLiteral("/home/a/b.txt") << 1;
        // "/homework" merely shares characters with "/home", so the root holds it.
        QTest::newRow("name sharing a prefix") << QStringLiteral("/homework/x") << 0;
        // Both "/home" and "/home/media/usb" contain the path; the deeper mount point wins, giving
        // index 2.
        QTest::newRow("nested mount") << QStringLiteral("/home/media/usb/x") << 2;
    }
    void fileSystemHoldingAPath() {
        QFETCH(QString, path);
        QFETCH(int, entry);
        const std::vector<MountedFileSystem> systems = {fs("/", "ext4"), fs("/home", "btrfs"),
                                                        fs("/home/media/usb", "vfat")};
        QCOMPARE(fileSystemHolding(systems, path), entry);
        // When no mount point holds the path, the result is -1.
        QCOMPARE(fileSystemHolding({fs("/home", "btrfs")}, QStringLiteral("/etc")), -1);
    }

    // The person's choice is kept as savedDrive and selected again when the place is kept.
    void selectionKeptAsSavedDrive() {
        AppState state{};
        WholeDrivePage page(state, {fs("/", "ext4"), fs("/home", "ext4"), fs("/srv", "xfs")});
        // With no saved drive acted on yet, the first entry is selected.
        QCOMPARE(page.driveList()->currentText(), QStringLiteral("/"));
        QVERIFY(!page.driveList()->toolTip().isEmpty());
        QVERIFY(!page.runButton()->toolTip().isEmpty());
        // Emitting activated stands for the person picking index 2; the page writes that index
        // into state.
        emit page.driveList()->activated(2);
        QCOMPARE(state.savedDrive, 2);
        WholeDrivePage again(state, {fs("/", "ext4"), fs("/home", "ext4"), fs("/srv", "xfs")});
        again.selectSavedDrive();
        QCOMPARE(again.selectedMountPoint(), QStringLiteral("/srv"));
        // Index 9 is past the three entries, so selectSavedDrive leaves the current selection
        // alone.
        state.savedDrive = 9;  // a drive that is gone: the selection stays
        again.selectSavedDrive();
        QCOMPARE(again.selectedMountPoint(), QStringLiteral("/srv"));
    }

    // One dropped item selects the file system holding it and starts nothing; several bring
    // the warning.
    void drops() {
        TempFolder folder;
        folder.file("inside/x.txt", "x");
        AppState state{};
        // The second entry is the temporary folder itself, so a file inside it belongs to index 1.
        WholeDrivePage page(state, {fs("/", "ext4"), fs(folder.path().c_str(), "ext4")});
        QSignalSpy runs(&page, &WholeDrivePage::runRequested);
        dropOn(&page, {QString::fromStdString(folder / "inside/x.txt")});
        QCOMPARE(page.driveList()->currentIndex(), 1);
        QCOMPARE(state.savedDrive, 1);
        QCOMPARE(runs.count(), 0);
        QVERIFY(!MessageBoxes::lastShown());

        // Answers the warning box that several dropped items bring, without showing it.
        MessageBoxes::setNextAnswer(true);
        dropOn(&page, {QString::fromStdString(folder / "inside"), QStringLiteral("/etc")});
        QCOMPARE(MessageBoxes::lastShown()->text,
                 QStringLiteral("ファイルは1つだけドロップしてください。"));
        QCOMPARE(MessageBoxes::lastShown()->caption, QStringLiteral("Kartevo"));
        QCOMPARE(page.driveList()->currentIndex(), 1);
        QCOMPARE(runs.count(), 0);
    }

    // The run lists the chosen mount point whole, with the capacity lines although the
    // option is off.
    void runListsTheMountPointWithCapacity() {
        ShellFixture f;
        f.folder.file("disk/a.txt", "aaa", 1700000000);
        f.folder.file("disk/sub/b.txt", "bb", 1700000000);
        // Capacity is off in the record, yet the list must still carry the free-space line.
        f.record->capacityEnabled = 0;
        WholeDrivePage* page = f.window->pages()->wholeDrivePage();
        page->setFileSystems({fs((f.folder / "disk").c_str(), "ext4")});
        f.window->selectTab(2);
        // The save dialog answers with this path and no FinalCheck, without showing.
        ListSaveDialog::setNextAnswer({f.folder / "drive.txt", std::nullopt});
        page->runButton()->click();
        QCOMPARE(f.waitForRun().outcome, ListOutcome::Written);
        // The list file is written as UTF-16; it is turned into UTF-8 before searching.
        const std::string list = toUtf8(readUtf16File(f.folder / "drive.txt"));
        QVERIFY(list.find("a.txt") != std::string::npos);
        QVERIFY(list.find("b.txt") != std::string::npos);
        QVERIFY2(list.find("空き容量") != std::string::npos, list.c_str());
    }

    // A mount point that cannot be entered (gone since the list was made), and no file
    // system at all: the run finds nothing and says so.
    void runOverAMountPointThatCannotBeEntered_data() {
        QTest::addColumn<bool>("listed");
        QTest::newRow("mount point gone") << true;
        QTest::newRow("no file system listed") << false;
    }
    void runOverAMountPointThatCannotBeEntered() {
        QFETCH(bool, listed);
        ShellFixture f;
        WholeDrivePage* page = f.window->pages()->wholeDrivePage();
        if (listed)
            page->setFileSystems({fs((f.folder / "gone").c_str(), "ext4")});
        else
            page->setFileSystems({});
        MessageBoxes::setNextAnswer(true);
        page->runButton()->click();
        QCOMPARE(f.waitForRun().outcome, ListOutcome::NothingFound);
        QCOMPARE(MessageBoxes::lastShown()->text,
                 QStringLiteral("該当ドライブがないか該当ドライブにファイルがありません。"));
        // The run must not have created the missing mount point.
        QVERIFY(folderNames(f.folder.path()).empty() || !exists(f.folder / "gone"));
    }
};

QTEST_MAIN(WholeDrivePageTest)
#include "whole_drive_page_test.moc"
