#pragma once
// Digests of the walked files computed by a few worker threads while the walk goes on. The
// walk keeps its order: each entry holds a slot in the run's text pool that a worker fills
// with the file's digest text; the list is written only after finish().
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "collect/text_pool.h"
#include "platform/file_system.h"

namespace kartevo {

// The cores this process may run on (at least 1).
int availableCores();

class DigestPool {
  public:
    // `threads` workers (at least 1) read through `fs`, which must allow calls from several
    // threads; they stop early once `cancelled` is set.
    DigestPool(FileSystem& fs, int threads, const std::atomic<int32_t>& cancelled);
    ~DigestPool();
    DigestPool(const DigestPool&) = delete;
    DigestPool& operator=(const DigestPool&) = delete;

    // Queues the regular file `name` of the open folder `folder` (kept open while queued);
    // its digest text goes into `slot` (room for kDigestTextRoom units). While the queue is
    // full the caller waits, calling `whileWaiting` now and then; a cancelled run queues
    // nothing more.
    void submit(std::shared_ptr<const UniqueFd> folder, std::string name, int64_t size,
                std::u16string shownName, PoolText slot, const std::function<void()>& whileWaiting);
    // Waits until every queued file is digested, calling `whileWaiting` now and then. Once the
    // run is cancelled the files not yet begun are dropped.
    void finish(const std::function<void()>& whileWaiting);

    // "MD5 12.34% name" of a file being read, or empty.
    std::u16string progressText();

  private:
    struct Task {
        std::shared_ptr<const UniqueFd> folder;
        std::string name;
        int64_t size;
        std::u16string shownName;
        PoolText slot;
    };

    void work();
    // Takes a batch of tasks: one large file, or small files up to about 1 MiB together.
    void takeBatch(std::vector<Task>& batch);

    FileSystem& fs_;
    const std::atomic<int32_t>& cancelled_;
    std::mutex mutex_;
    std::condition_variable workCv_;  // tasks queued, or the pool ends
    std::condition_variable doneCv_;  // tasks taken or finished
    std::deque<Task> queue_;
    int busy_ = 0;  // workers digesting a batch
    bool ending_ = false;
    std::u16string progress_;
    std::vector<std::thread> threads_;
};

}  // namespace kartevo
