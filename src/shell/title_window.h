#pragma once
// The title window: the title picture as a frameless, shaped, topmost window without a
// taskbar entry. Shown to close by itself it fades in, stays and fades out on a 100 ms step
// timer; shown to stay up it is fully visible at once and offers "閉じる" on a right click.
// A double click hides it. Where the window system cannot make a window translucent, the
// picture shows without fading.
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class QMenu;
class QTimer;

namespace kartevo {

// The step timer of the fade, replaceable so that tests step it by hand.
class TitleTimer {
  public:
    virtual ~TitleTimer() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;
};

class TitleWindow : public QWidget {
    Q_OBJECT
  public:
    // `picturePath`: "title_.bmp" in the program folder. `timer`: none for the real one.
    explicit TitleWindow(QString picturePath, std::unique_ptr<TitleTimer> timer = nullptr,
                         QWidget* parent = nullptr);
    ~TitleWindow() override;

    // Shows the window: with `staying` fully visible until it is closed, otherwise fading
    // from step 0 (also when a fade is running).
    void showTitle(bool staying);
    // One step of the fade timer.
    void step();

    // Whether opacity is set on the window; off where the window system has no translucency.
    void setTranslucencyAvailable(bool available) { translucency_ = available; }
    bool translucencyAvailable() const { return translucency_; }
    static bool platformHasTranslucency();

    int opacity() const { return opacity_; }
    int fadeStep() const { return fadeStep_; }
    bool staying() const { return keepTitle_; }
    bool timerActive() const { return timer_->active(); }
    const QImage& picture() const { return picture_; }
    // The context menu of a right click at `at` (a point of the window), or none.
    QMenu* menuFor(const QPoint& at, bool execute = true);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void shape();
    void setOpacity(int opacity);
    void hideTitle();

    QString picturePath_;
    std::unique_ptr<TitleTimer> timer_;
    QImage picture_;
    QMenu* menu_ = nullptr;
    QPoint dragFrom_;
    bool shaped_ = false;
    bool keepTitle_ = false;
    bool translucency_ = platformHasTranslucency();
    int fadeStep_ = 0;
    int opacity_ = 0;
};

// Keeps the program's windows alive for `ms` milliseconds (the title's first steps at start).
void keepAliveFor(int ms);

}  // namespace kartevo
