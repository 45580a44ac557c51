/*
 * Keeps the job list on disk from a thread of its own. Open takes the lock file, lets QueueFile
 * read the rows, moves an unreadable file aside and hands back the rows with a running store. The
 * observer methods add to queued_ and raise queuedCount_ under lock_; WriteLoop takes the whole
 * batch, writes it with the lock released and then sets writtenCount_, which Flush waits for.
 */
#include "convert/QueueStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "app/Log.h"
#include "app/ProgramLayout.h"

namespace convert {
namespace {

constexpr std::chrono::milliseconds kGatherTime{50};

}  // namespace

std::string QueueStore::DefaultPath() { return app::StateDirectory() + "queue.sqlite"; }

QueueStore::Opened QueueStore::Open(const std::string& path) {
  Opened opened;
  // The lock lasts as long as this descriptor, so the store keeps it open for its whole life.
  // O_CLOEXEC stops a program started from here from inheriting the lock and holding it on.
  const int lockFile = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFile < 0) {
    opened.reason = path + ".lock: " + app::SystemErrorText();
    return opened;
  }
  if (flock(lockFile, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    opened.reason = busy ? std::string() : path + ".lock: " + app::SystemErrorText();
    opened.state = busy ? OpenState::kInUse : OpenState::kUnusable;
    close(lockFile);
    return opened;
  }
  bool unusable = false;
  opened.state = OpenState::kKept;
  std::unique_ptr<QueueFile> file = QueueFile::Open(path, opened.kept, opened.reason, unusable);
  if (!file) {
    if (!unusable) {
      // Moved, not deleted: the user (or a bug report) may still want what it held.
      opened.asidePath = path + ".damaged-" + app::FileTimeStamp();
      const bool moved = std::rename(path.c_str(), opened.asidePath.c_str()) == 0;
      // SQLite finds the write-ahead log by the file's name, so one left behind would be taken for
      // the new queue's. The -shm file is only an index, rebuilt from the log.
      std::rename((path + "-wal").c_str(), (opened.asidePath + "-wal").c_str());
      unlink((path + "-shm").c_str());
      std::string again;
      if (moved) file = QueueFile::Open(path, opened.kept, again, unusable);
      if (file) {
        opened.state = OpenState::kMovedAside;
      } else {
        opened.reason += moved ? "; a new queue: " + again : "; cannot move it aside: " + app::SystemErrorText();
        unusable = true;
      }
    }
    if (unusable) {
      opened.state = OpenState::kUnusable;
      opened.kept.clear();
      close(lockFile);
      return opened;
    }
  }
  opened.store.reset(new QueueStore(path, std::move(file), lockFile));
  return opened;
}

QueueStore::QueueStore(std::string path, std::unique_ptr<QueueFile> file, int lockFile)
    : path_(std::move(path)), file_(std::move(file)), lockFile_(lockFile) {
  // Started in the body, when the members WriteLoop uses are all initialised.
  writer_ = std::thread([this] { WriteLoop(); });
}

QueueStore::~QueueStore() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The order matters: the writer ends, the database closes, and only then can another program get
  // the lock.
  writer_.join();
  file_.reset();
  close(lockFile_);
}

void QueueStore::Queue(QueueChange change) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    queued_.push_back(std::move(change));
    ++queuedCount_;
  }
  wake_.notify_one();
}

void QueueStore::JobAdded(const ConversionJob& job) { Queue({QueueChange::Kind::kPut, KeepJob(job)}); }

void QueueStore::JobChanged(const ConversionJob& job) { Queue({QueueChange::Kind::kPut, KeepJob(job)}); }

void QueueStore::JobRemoved(int64_t queueKey) {
  QueueChange change{QueueChange::Kind::kRemove, {}};
  change.job.key = queueKey;
  Queue(std::move(change));
}

void QueueStore::ListCleared() {
  std::lock_guard<std::mutex> guard(lock_);
  // What was queued before the clear would only be deleted again.
  queued_.clear();
  // The count goes on rising, though changes were dropped: with three queued, the clear makes it
  // 4, and writing this one entry sets writtenCount_ to 4, which also releases a Flush waiting for
  // 3.
  queued_.push_back({QueueChange::Kind::kClear, {}});
  ++queuedCount_;
  wake_.notify_one();
}

void QueueStore::Flush() {
  std::unique_lock<std::mutex> guard(lock_);
  const uint64_t target = queuedCount_;
  ++flushers_;
  wake_.notify_all();
  written_.wait(guard, [&] { return writtenCount_ >= target; });
  --flushers_;
}

void QueueStore::WriteLoop() {
  for (;;) {
    std::vector<QueueChange> changes;
    uint64_t count;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [&] { return stopping_ || !queued_.empty(); });
      // An empty queue here means stopping_ is set; changes still queued at the end are written
      // first.
      if (queued_.empty()) return;
      // A moment for what comes with it (the other workers' starts and ends, the rest of an
      // import): one transaction then writes them all. A kill loses no more than that moment.
      wake_.wait_for(guard, kGatherTime, [&] { return stopping_ || flushers_ > 0; });
      changes.swap(queued_);
      // Read under the same lock as the swap, so it leaves out whatever is queued during the
      // write.
      count = queuedCount_;
    }
    const std::string error = file_->Write(changes);
    // Once per spell of failures (a full disk fails every write until space is freed).
    if (!error.empty() && !reportedFailure_) app::WriteLog("queue: cannot write " + path_ + ": " + error);
    reportedFailure_ = !error.empty();
    {
      std::lock_guard<std::mutex> guard(lock_);
      writtenCount_ = count;
    }
    written_.notify_all();
  }
}

}  // namespace convert
