/*
 * Shows the title picture as a shaped, topmost window, fading it in and out on a step timer.
 * showTitle shapes the window on its first call, sets the starting opacity and starts or stops the
 * timer. Each timer tick calls step, which takes its opacity from titleOpacityAtStep and hides the
 * window at kTitleLastStep. setOpacity always records the value, but applies it only where the
 * window system has translucency. The mouse handlers drag the window, open the close menu and hide
 * it on a double click.
 */
#include "shell/title_window.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "shell/title_picture.h"

namespace kartevo {

namespace {

class QtTitleTimer : public TitleTimer {
  public:
    explicit QtTitleTimer(TitleWindow* window) {
        // The window is the connection's context, so the timer's ticks go to step only while the
        // window exists.
        QObject::connect(&timer_, &QTimer::timeout, window, &TitleWindow::step);
    }
    void start(int intervalMs) override { timer_.start(intervalMs); }
    void stop() override { timer_.stop(); }
    bool active() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
};

}  // namespace

bool TitleWindow::platformHasTranslucency() {
    // The platforms whose windows take an opacity; elsewhere setting one only warns.
    const QString platform = QGuiApplication::platformName();
    return platform == QStringLiteral("xcb") || platform == QStringLiteral("windows") ||
           platform == QStringLiteral("cocoa");
}

// Runs a local event loop for `ms` milliseconds, so timers, including the fade timer, fire and
// windows paint during that time.
void keepAliveFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TitleWindow::TitleWindow(QString picturePath, std::unique_ptr<TitleTimer> timer, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::NoDropShadowWindowHint),
      picturePath_(std::move(picturePath)),
      timer_(timer ? std::move(timer) : std::make_unique<QtTitleTimer>(this)) {
    setWindowTitle(QStringLiteral("Kartevo タイトル"));
    // The title never keeps the program running, nor does closing it end it.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Showing the title does not take focus away from the window that has it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::ArrowCursor);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    menu_ = new QMenu(this);
    connect(menu_->addAction(QStringLiteral("閉じる")), &QAction::triggered, this,
            &TitleWindow::hideTitle);
}

TitleWindow::~TitleWindow() = default;

// The first show reads the picture and shapes the window; later shows reuse the shape.
void TitleWindow::shape() {
    picture_ = titlePicture(picturePath_);
    setFixedSize(picture_.size());
    setMask(titleRegion(picture_));
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The window is centred on the primary screen's available area; with no screen, a 1024 by 768
    // area is assumed.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    move(area.left() + area.width() / 2 - picture_.width() / 2,
         area.top() + area.height() / 2 - picture_.height() / 2);
    shaped_ = true;
}

void TitleWindow::setOpacity(int opacity) {
    opacity_ = opacity;
    // opacity_ is kept even without translucency, so opacity() still follows the fade while the
    // window stays opaque.
    setWindowOpacity(translucency_ ? opacity / 255.0 : 1.0);
}

void TitleWindow::showTitle(bool staying) {
    keepTitle_ = staying;
    if (!shaped_) shape();
    setOpacity(staying ? 255 : 0);
    show();
    raise();
    // The step count starts again from 0, so a fade already running begins again from its start.
    fadeStep_ = 0;
    if (staying)
        timer_->stop();
    else
        timer_->start(kTitleStepMs);
}

void TitleWindow::step() {
    fadeStep_ += 1;
    // Traced: step 5 gives 80, step 16 gives 255, steps 17 to 45 leave it as it is, step 50 gives
    // 991 - 800 = 191, step 61 gives 15, and step 62 onward gives 0.
    if (const auto opacity = titleOpacityAtStep(fadeStep_)) setOpacity(*opacity);
    if (fadeStep_ >= kTitleLastStep) hideTitle();
}

void TitleWindow::hideTitle() {
    timer_->stop();
    hide();
}

QMenu* TitleWindow::menuFor(const QPoint& at, bool execute) {
    // Only a title shown to stay has the menu; a fading one returns none and shows nothing.
    if (!keepTitle_) return nullptr;
    // With `execute` false the menu is returned without being shown.
    if (execute) menu_->exec(mapToGlobal(at));
    return menu_;
}

void TitleWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

// Every point of the picture drags it, as a caption would.
void TitleWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Remembers where the cursor is relative to the window's corner, so the drag keeps that
        // point under the cursor.
        dragFrom_ = event->globalPosition().toPoint() - pos();
    } else if (event->button() == Qt::RightButton) {
        menuFor(event->position().toPoint());
    }
    event->accept();
}

void TitleWindow::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragFrom_);
    event->accept();
}

void TitleWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // Hides even a title shown to stay.
    if (event->button() == Qt::LeftButton) hideTitle();
    event->accept();
}

}  // namespace kartevo
