#pragma once
// The small borderless window that shows a run's progress and lets the person stop it. It
// repaints itself every 50 ms from what the run last reported; it never waits on the run.
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "collect/interaction.h"
#include "shell/progress_texts.h"

class QPushButton;

namespace kartevo {

class ProgressWindow : public QWidget {
    Q_OBJECT
  public:
    struct Source {
        std::function<ProgressView()> progress;  // the latest view; cheap, any thread
        std::function<bool()> passesEnded;       // the run has gathered all its entries
        bool computeMd5 = false;
    };
    ProgressWindow(Source source, QWidget* parent);

    // The face as drawn at the last tick (for tests and screenshots).
    const QImage& face() const { return face_; }
    const ProgressFace& lastFace() const { return lastFace_; }
    QPushButton* abortButton() const { return abort_; }

    static constexpr int kFaceWidth = 238;
    static constexpr int kFaceHeight = 48;

  public slots:
    void tick();

  signals:
    void abortClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void drawFace(const ProgressFace& face);

    Source source_;
    QTimer timer_;
    QImage face_;
    QImage ramp_;
    QFont font_;
    ProgressFace lastFace_;
    QPushButton* abort_;
    QPoint dragOffset_;
};

// The fixed-pitch Japanese font of the progress lines: 16 pixels high, medium weight.
QFont progressFont();

}  // namespace kartevo
