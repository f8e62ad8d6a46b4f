// The list run of bench/window_bench.py: a folder dropped on the main window (offscreen), its
// list written through the save dialog's answer hook. Prints the run's wall time and the
// longest gap between the ticks of a 10 ms timer on the window thread, which is how long the
// window could not repaint or take a click.
//
//     window_bench_driver TREE LIST [writeDate]
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "shell/basic_page.h"
#include "shell/list_save_dialog.h"
#include "shell_fixture.h"

using namespace kartevo;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: window_bench_driver TREE LIST [writeDate]\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::ShellFixture f;
    f.record->writeDate = argc > 3 ? std::atoi(argv[3]) : 1;
    f.window->basicPage()->showRecord();
    ListSaveDialog::setNextAnswer({std::string(argv[2]), std::nullopt});

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    QElapsedTimer run;
    run.start();
    sinceTick.start();
    ticker.start(10);
    f.drop({argv[1]});
    const ListResult result = f.waitForRun();
    const double seconds = static_cast<double>(run.nsecsElapsed()) / 1e9;
    ticker.stop();
    if (result.outcome != ListOutcome::Written) {
        std::fputs("the list was not written\n", stderr);
        return 1;
    }
    std::printf("seconds=%.4f longest_tick_gap_ms=%.1f\n", seconds,
                static_cast<double>(longestGap) / 1e6);
    return 0;
}
