#pragma once
// The title picture: "title_.bmp" from the program folder when it is a sound Windows bitmap of
// a sensible size, otherwise the picture drawn here. The colour of its top-left pixel is the
// key colour: the window shows only the pixels of other colours.
#include <QImage>
#include <QRegion>
#include <QString>
#include <optional>

namespace kartevo {

// Largest picture taken from a file, in pixels each way.
constexpr int kTitlePictureLimit = 4096;

// The picture of `path`; a null image when the file is missing, not a bitmap, cut short,
// larger than the limit or otherwise unreadable.
QImage loadTitleBitmap(const QString& path);
// The built-in picture.
QImage builtInTitlePicture();
// The bitmap of `path`, or the built-in picture.
QImage titlePicture(const QString& path);

// The shape of the picture: per row, one-pixel-high rectangles over each run of pixels that
// differ from the key colour, up to the key-coloured pixel that ends it (not included) or the
// right edge (a run that touches it is kept). Shifted by `offset`.
QRegion titleRegion(const QImage& picture, QPoint offset = {});

// The opacity (0..255) the fade sets at timer step `step` (counted from 1); nothing when the
// step leaves it unchanged.
std::optional<int> titleOpacityAtStep(int step);
// The step at which the window is hidden and the timer stopped.
constexpr int kTitleLastStep = 70;
// The fade timer's interval.
constexpr int kTitleStepMs = 100;

}  // namespace kartevo
