#pragma once
// One list run on a worker thread, so that the windows repaint and the stop button answers
// while it works. The run gets its own copy of the settings; `finished` arrives on the window
// thread with the result.
#include <QObject>
#include <memory>

#include "writer/make_list.h"

class QThread;

namespace kartevo {

class ListWorker : public QObject {
    Q_OBJECT
  public:
    ListWorker(FileSystem& fs, Volumes& volumes, Interaction& ui, const Clock& clock,
               ArchiveExpander* archives, QObject* parent = nullptr);
    ~ListWorker() override;

    // False (and nothing started) while a run works.
    bool start(ListRequest request, const SettingsBlock& settings);
    bool running() const { return thread_ != nullptr; }
    // Waits for a run that works (at the end of the program).
    void wait();

  signals:
    void finished(const kartevo::ListResult& result);

  private:
    FileSystem& fs_;
    Volumes& volumes_;
    Interaction& ui_;
    const Clock& clock_;
    ArchiveExpander* archives_;
    QThread* thread_ = nullptr;
};

}  // namespace kartevo
