#include "collect/digest_pool.h"

#include <sched.h>

#include <chrono>

#include "collect/file_digest.h"

namespace kartevo {

namespace {

// Queued files hold their folder open: a bound on the queue bounds the open descriptors.
constexpr size_t kQueueLimit = 256;
// Small files go to a worker in batches of about this many bytes, so that the queue's lock is
// taken once for many files.
constexpr int64_t kBatchBytes = 1 << 20;
constexpr size_t kBatchFiles = 64;
constexpr auto kWaitStep = std::chrono::milliseconds(20);

}  // namespace

int availableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}

DigestPool::DigestPool(FileSystem& fs, int threads, const std::atomic<int32_t>& cancelled)
    : fs_(fs), cancelled_(cancelled) {
    if (threads < 1) threads = 1;
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

DigestPool::~DigestPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
        queue_.clear();
    }
    workCv_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void DigestPool::submit(std::shared_ptr<const UniqueFd> folder, std::string name, int64_t size,
                        std::u16string shownName, PoolText slot,
                        const std::function<void()>& whileWaiting) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (queue_.size() >= kQueueLimit) {
        if (cancelled_) return;
        doneCv_.wait_for(lock, kWaitStep);
        lock.unlock();
        whileWaiting();
        lock.lock();
    }
    if (cancelled_) return;
    queue_.push_back(Task{std::move(folder), std::move(name), size, std::move(shownName), slot});
    lock.unlock();
    workCv_.notify_one();
}

void DigestPool::finish(const std::function<void()>& whileWaiting) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!queue_.empty() || busy_ > 0) {
        if (cancelled_) queue_.clear();  // the workers stop their files at the next block
        doneCv_.wait_for(lock, kWaitStep);
        lock.unlock();
        whileWaiting();
        lock.lock();
    }
    progress_.clear();
}

std::u16string DigestPool::progressText() {
    std::lock_guard<std::mutex> lock(mutex_);
    return progress_;
}

void DigestPool::takeBatch(std::vector<Task>& batch) {
    int64_t bytes = 0;
    while (!queue_.empty() && batch.size() < kBatchFiles && bytes < kBatchBytes) {
        bytes += queue_.front().size;
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
}

void DigestPool::work() {
    std::vector<Task> batch;
    for (;;) {
        batch.clear();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            workCv_.wait(lock, [this] { return ending_ || !queue_.empty(); });
            if (ending_) return;
            takeBatch(batch);
            ++busy_;
        }
        doneCv_.notify_all();  // room in the queue
        for (const Task& task : batch) {
            if (cancelled_) break;
            const std::u16string text =
                digestOfFile(fs_, task.folder->get(), task.name, [&](int64_t at, int64_t length) {
                    std::u16string shown = digestProgressText(at, length, task.shownName);
                    std::lock_guard<std::mutex> lock(mutex_);
                    progress_ = std::move(shown);
                    return cancelled_ == 0;
                });
            // A file cut short by a stop has no digest: its slot stays empty.
            if (!cancelled_) TextPool::fillSlot(task.slot, text);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --busy_;
        }
        doneCv_.notify_all();
    }
}

}  // namespace kartevo
