#pragma once
// What the progress window shows for one moment of a run: three lines and the bar's width.
#include <QString>

#include "collect/interaction.h"

namespace kartevo {

struct ProgressFace {
    QString lines[3];
    int barWidth = 0;  // pixels; 250 at 100 %, wider than the 238-pixel face
};

// While counting: the count on line 2. While storing: "処理中" with the share done on line 2,
// or on line 1 with the digest's progress under it when MD5 digests are made. Line 3 is the
// status of the archive being read. An expected count of 1 is shown as 100 %.
ProgressFace progressFace(const ProgressView& view, bool computeMd5);

}  // namespace kartevo
