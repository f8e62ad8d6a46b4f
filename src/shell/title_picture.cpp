#include "shell/title_picture.h"

#include <QFile>
#include <QFont>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace kartevo {

namespace {

constexpr qint64 kFileHeader = 14;
constexpr qint64 kInfoHeader = 40;
// A bitmap of the largest size at 32 bits per pixel, with its headers and colour table.
constexpr qint64 kFileLimit =
    qint64(kTitlePictureLimit) * kTitlePictureLimit * 4 + kFileHeader + 1024 + 256 * 4;

template <typename T>
T readLittle(const QByteArray& bytes, qint64 offset) {
    T value{};
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;  // the machines this runs on are little-endian, as the format is
}

// The header checks the image reader does not make: the size limits, and pixel data that the
// file really holds (an uncompressed bitmap cut short would be shown half black).
bool soundBitmapHeader(const QByteArray& bytes) {
    if (bytes.size() < kFileHeader + kInfoHeader || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const auto pixelOffset = readLittle<uint32_t>(bytes, 10);
    const auto infoSize = readLittle<uint32_t>(bytes, 14);
    const auto width = readLittle<int32_t>(bytes, 18);
    const auto height = readLittle<int32_t>(bytes, 22);
    const auto bits = readLittle<uint16_t>(bytes, 28);
    const auto compression = readLittle<uint32_t>(bytes, 30);
    if (infoSize < kInfoHeader || width <= 0 || height == 0 || height == INT32_MIN) return false;
    const int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
    if (width > kTitlePictureLimit || rows > kTitlePictureLimit) return false;
    if (pixelOffset >= static_cast<uint64_t>(bytes.size())) return false;
    const bool uncompressed = compression == 0 || compression == 3;
    if (uncompressed) {
        const int64_t stride = (int64_t(width) * bits + 31) / 32 * 4;
        if (int64_t(pixelOffset) + stride * rows > bytes.size()) return false;
    }
    return true;
}

QRgb keyOf(const QImage& picture) {
    return picture.pixel(0, 0) & 0xFFFFFF;
}

}  // namespace

QImage loadTitleBitmap(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kFileLimit) return {};
    const QByteArray bytes = file.readAll();
    if (!soundBitmapHeader(bytes)) return {};
    QImage picture;
    if (!picture.loadFromData(bytes, "BMP")) return {};
    return picture.convertToFormat(QImage::Format_RGB32);
}

QImage builtInTitlePicture() {
    const QColor key(255, 0, 255);
    QImage picture(360, 180, QImage::Format_RGB32);
    picture.fill(key);
    QPainter painter(&picture);
    // The outline is drawn without smoothing, so that no pixel mixes in the key colour.
    const QRectF card(10, 10, 340, 160);
    QPainterPath shape;
    shape.addRoundedRect(card, 28, 28);
    QLinearGradient sky(card.topLeft(), card.bottomRight());
    sky.setColorAt(0, QColor(0x1d, 0x3f, 0x72));
    sky.setColorAt(1, QColor(0x0b, 0x8a, 0x8f));
    painter.fillPath(shape, sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A stack of list lines on the left, as a list of files.
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        painter.setBrush(QColor(255, 255, 255, 200 - 25 * i));
        painter.drawRoundedRect(QRectF(36, 52 + 18 * i, 70 - 8 * (i % 3), 9), 4, 4);
    }
    QFont title(QStringLiteral("Noto Sans CJK JP"));
    title.setPixelSize(46);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(120, 36, 220, 64), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Kartevo"));
    QFont small = title;
    small.setPixelSize(16);
    small.setBold(false);
    painter.setFont(small);
    painter.setPen(QColor(0xe0, 0xf0, 0xff));
    painter.drawText(QRectF(122, 100, 220, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("ファイル一覧作成  Ver 0.7"));
    painter.end();
    return picture;
}

QImage titlePicture(const QString& path) {
    QImage picture = loadTitleBitmap(path);
    return picture.isNull() ? builtInTitlePicture() : picture;
}

QRegion titleRegion(const QImage& picture, QPoint offset) {
    QRegion region;
    if (picture.isNull()) return region;
    QList<QRect> rects;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb key = keyOf(image);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < width) {
            while (x < width && (row[x] & 0xFFFFFF) == key) ++x;
            if (x == width) break;
            const int start = x;
            while (x < width && (row[x] & 0xFFFFFF) != key) ++x;
            // The run ends before the key-coloured pixel that follows it, or with the row.
            rects.append(QRect(start + offset.x(), y + offset.y(), x - start, 1));
        }
    }
    // The rectangles come row by row, left to right, without overlap: the order the region
    // takes them in whole, far faster than one union at a time.
    region.setRects(rects.constData(), static_cast<int>(rects.size()));
    return region;
}

std::optional<int> titleOpacityAtStep(int step) {
    if (step >= 1 && step <= 15) return 16 * step;
    if (step == 16) return 255;
    if (step >= 17 && step <= 45) return std::nullopt;
    if (step >= 46) return std::max(0, 991 - 16 * step);
    return std::nullopt;
}

}  // namespace kartevo
