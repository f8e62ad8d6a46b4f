/*
 * Builds the progress window's three text lines and bar width from one progress view; the share
 * done, counted against the last entry's number, drives both the 処理中 text and the bar.
 */
#include "shell/progress_texts.h"

#include <cstdio>

namespace kartevo {

ProgressFace progressFace(const ProgressView& view, bool computeMd5) {
    ProgressFace face;
    double percent = 0;
    // An expected count of 0 means the entries are still being counted; percent stays 0, so no bar
    // is drawn.
    if (view.expectedCount == 0) {
        face.lines[1] = QStringLiteral("ファイル数獲得中... %1").arg(view.entryCount);
    } else {
        // The last entry is number expectedCount - 1; a run of one entry is done when it is
        // being stored.
        percent = view.expectedCount > 1
                      ? static_cast<double>(view.entryCount) / (view.expectedCount - 1) * 100
                      : 100.0;
        // For 5 expected entries at entry 2 the share is 2 / 4 = 50 % and the text reads "処理中
        // 50.00% (2/5)".
        char text[96];
        std::snprintf(text, sizeof text, "処理中 %3.2f%% (%u/%d)", percent, view.entryCount,
                      view.expectedCount);
        if (computeMd5) {
            face.lines[0] = QString::fromUtf8(text);
            face.lines[1] = QString::fromStdU16String(view.digestProgressText);
        } else {
            face.lines[1] = QString::fromUtf8(text);
        }
    }
    face.lines[2] = QString::fromStdU16String(view.statusText);
    // 2.5 pixels per percent: 100 % gives 250 and 50 % gives 125; the result is kept between 0 and
    // 1000000.
    const double width = percent * 100 / 40;
    face.barWidth = width <= 0 ? 0 : width >= 1e6 ? 1000000 : static_cast<int>(width);
    return face;
}

}  // namespace kartevo
