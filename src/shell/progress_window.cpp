/*
 * A frameless, always-on-top tool window that polls a progress source every 50 ms, draws the face
 * from progressFace onto an offscreen image and shows it above an abort button. Each tick reads
 * the view, redraws the image and repaints the face area. The window stops its timer and hides
 * when the last entry is reached, when the source reports that the passes ended, or when 中止 is
 * clicked. The face also serves as a drag handle.
 */
#include "shell/progress_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace kartevo {

QFont progressFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    return font;
}

namespace {

// Column i of the bar: red i/2, green 100 - i/4, blue i + 10.
QImage colourRamp() {
    // Over the 239 columns blue runs from 10 to 248, red from 0 to 119 and green from 100 down to
    // 41.
    QImage ramp(239, 60, QImage::Format_RGB32);
    for (int x = 0; x < ramp.width(); ++x) {
        const QRgb colour = qRgb(x / 2, 100 - x / 4, x + 10);
        for (int y = 0; y < ramp.height(); ++y) ramp.setPixel(x, y, colour);
    }
    return ramp;
}

}  // namespace

ProgressWindow::ProgressWindow(Source source, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      source_(std::move(source)),
      face_(kFaceWidth, kFaceHeight, QImage::Format_RGB32),
      ramp_(colourRamp()),
      font_(progressFont()) {
    setWindowTitle(QStringLiteral("Kartevo"));
    setAcceptDrops(false);
    face_.fill(QColor(192, 192, 192));
    abort_ = new QPushButton(QStringLiteral("中止"), this);
    const int buttonHeight = abort_->sizeHint().height();
    // The button sits at the right edge 4 pixels in and 3 pixels under the face; the window is the
    // face, the button and 6 pixels more.
    abort_->setGeometry(kFaceWidth - 80 - 4, kFaceHeight + 3, 80, buttonHeight);
    setFixedSize(kFaceWidth, kFaceHeight + buttonHeight + 6);
    connect(abort_, &QPushButton::clicked, this, [this] {
        emit abortClicked();
        timer_.stop();
        hide();
    });
    connect(&timer_, &QTimer::timeout, this, &ProgressWindow::tick);
    timer_.start(50);
    // The first tick runs at once so the face is not blank for the first 50 ms.
    tick();
}

void ProgressWindow::tick() {
    // Without a progress function an empty view is used, which reads as counting with 0 entries.
    const ProgressView view = source_.progress ? source_.progress() : ProgressView{};
    lastFace_ = progressFace(view, source_.computeMd5);
    drawFace(lastFace_);
    update(0, 0, kFaceWidth, kFaceHeight);
    const bool lastEntry =
        view.expectedCount != 0 && static_cast<int64_t>(view.entryCount) == view.expectedCount - 1;
    if (lastEntry || (source_.passesEnded && source_.passesEnded())) {
        timer_.stop();
        hide();
    }
}

void ProgressWindow::drawFace(const ProgressFace& face) {
    QPainter painter(&face_);
    painter.fillRect(face_.rect(), Qt::black);
    // The ramp image is the brush's texture, so the bar shows its colours from the left edge.
    if (face.barWidth > 0) painter.fillRect(0, 0, face.barWidth, 60, QBrush(ramp_));
    painter.setFont(font_);
    const QColor shades[] = {QColor(63, 63, 63), QColor(127, 127, 127), Qt::white};
    const int lineHeight = 16;
    for (int line = 0; line < 3; ++line) {
        if (face.lines[line].isEmpty()) continue;
        // Three passes from 2 pixels down-right to 0, dark grey to white, give the text its
        // shadow.
        for (int layer = 0; layer < 3; ++layer) {
            const int shift = 2 - layer;
            painter.setPen(shades[layer]);
            painter.drawText(QRect(5 + shift, line * lineHeight + shift, kFaceWidth, lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             face.lines[line]);
        }
    }
}

void ProgressWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(192, 192, 192));
    painter.drawImage(0, 0, face_);
}

// The face works as a caption: the window is dragged by it.
void ProgressWindow::mousePressEvent(QMouseEvent* event) {
    // The offset from the window's corner to the press point, which mouseMoveEvent keeps while the
    // button is held.
    if (event->button() == Qt::LeftButton)
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void ProgressWindow::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragOffset_);
}

}  // namespace kartevo
