/*
 * Builds a shown main window over a temporary folder and drives runs through it. The constructor
 * seeds the settings record, creates the window from the shared worker and interaction, and stores
 * each runFinished result in lastResult. The drop helpers send a drag-enter and then a drop, as
 * the desktop does. waitForRun clears lastResult and spins the event loop until the next result
 * arrives. listByCommandLine writes a list of the same paths through makeList, without the window.
 */
#include "shell_fixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "shell/basic_page.h"
#include "support/harness.h"

namespace kartevo::test {

// A null fileSystem falls back to the member posix. The header declares posix, volumes, clock and
// archives before worker, so all of them exist when worker is built from them.
ShellFixture::ShellFixture(FileSystem* fileSystem)
    : record(std::make_unique<SettingsBlock>()),
      fs(fileSystem ? *fileSystem : posix),
      worker(fs, volumes, ui, clock, &archives) {
    firstRunDefaults(*record, clock.now(), toUtf16(folder.path()));
    // Zero, so rewriting an existing list asks nothing.
    record->confirmOverwrite = 0;
    normaliseForDisplay(*record);
    state.windowLeft = AppState::kNoWindowPlace;
    state.expanded = 1;
    window = std::make_unique<MainWindow>(
        MainWindow::Parts{*record, state, ui, worker, folder.path(), QStringLiteral("無題")});
    QObject::connect(window.get(), &MainWindow::runFinished, window.get(),
                     [this](const ListResult& r) { lastResult = r; });
    window->restorePlace(true);
    window->show();
}

// Waits for the worker before members it uses are destroyed, then delivers the signals it queued.
ShellFixture::~ShellFixture() {
    worker.wait();
    QCoreApplication::processEvents();
}

void ShellFixture::dropUrls(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPointF at(20, 20);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    // If the window refuses the drag, no drop follows, as on the desktop.
    if (!enter.isAccepted()) return;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
}

void ShellFixture::drop(const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    for (const auto& p : paths) urls << QUrl::fromLocalFile(QFile::decodeName(p.c_str()));
    dropUrls(urls);
}

ListResult ShellFixture::waitForRun() {
    lastResult.reset();
    // After 60 s without a result, a default ListResult comes back.
    if (!QTest::qWaitFor([this] { return lastResult.has_value(); }, 60000)) return {};
    return *lastResult;
}

void ShellFixture::listByCommandLine(const std::vector<std::string>& paths,
                                     const std::string& path) {
    window->basicPage()->collect();
    ListRequest request;
    request.start = RunStart::CommandLine;
    request.paths = paths;
    request.page = window->basicPage()->options();
    request.destination = ListDestination::file(path);
    // Messages and questions go to a recorder, not to boxes.
    RecordingInteraction quiet;
    ListServices services{fs, volumes, quiet, clock, &archives};
    makeList(request, *record, services);
}

}  // namespace kartevo::test
