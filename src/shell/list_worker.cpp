/*
 * Runs one makeList call on a QThread and reports its result back through the finished signal.
 * start copies the settings and makes a shared result slot, both owned by the thread's lambda and
 * the finished handler, so the caller may change its settings while the run works. Only one run at
 * a time is allowed; thread_ marks it.
 */
#include "shell/list_worker.h"

#include <QThread>

namespace kartevo {

ListWorker::ListWorker(FileSystem& fs, Volumes& volumes, Interaction& ui, const Clock& clock,
                       ArchiveExpander* archives, QObject* parent)
    : QObject(parent), fs_(fs), volumes_(volumes), ui_(ui), clock_(clock), archives_(archives) {}

ListWorker::~ListWorker() {
    // Blocks until any working thread ends, so it never outlives the references it uses.
    wait();
}

bool ListWorker::start(ListRequest request, const SettingsBlock& settings) {
    if (thread_) return false;
    auto copy = std::make_shared<SettingsBlock>(settings);
    auto result = std::make_shared<ListResult>();
    thread_ = QThread::create([this, request = std::move(request), copy, result] {
        ListServices services{fs_, volumes_, ui_, clock_, archives_};
        *result = makeList(request, *copy, services);
    });
    // With this as context the handler runs on the worker object's thread, not the list thread;
    // thread_ is cleared before the signal, so a handler may start the next run.
    connect(thread_, &QThread::finished, this, [this, result] {
        thread_->deleteLater();
        thread_ = nullptr;
        emit finished(*result);
    });
    thread_->start();
    return true;
}

void ListWorker::wait() {
    if (thread_) thread_->wait();
}

}  // namespace kartevo
