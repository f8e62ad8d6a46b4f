#pragma once
// SIGTERM, SIGHUP and SIGINT (the desktop session ending, a closed terminal, Ctrl+C) end the
// main window as its close box does, so that the exit routine and the state file still run.
#include <QObject>

class QSocketNotifier;
class QWidget;

namespace kartevo {

class EndSignals : public QObject {
    Q_OBJECT
  public:
    // Closes `window` when one of the signals arrives; the former handlers return afterwards.
    explicit EndSignals(QWidget& window);
    ~EndSignals() override;

  private:
    QWidget& window_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kartevo
