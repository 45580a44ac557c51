#pragma once
// The kept queue: every listed job with its state, in an SQLite file, so a restart (or a
// crash) lists the same rows again. The job list reports its changes (JobListObserver);
// they are queued in memory and written by one writer thread of the store's own, all that
// is queued (gathered for 50 ms after the first change) in one transaction, so an import of thousands of files
// costs a few transactions and no caller ever waits on the disk. The file is in WAL mode
// with synchronous=FULL: a killed program or a power cut loses at most the changes not
// yet written, never a written one nor the file's consistency.
//
// One program at a time keeps the queue: an exclusive lock on "<file>.lock" beside it.
// A file that cannot be read as our queue (not a database, damaged, another schema) is
// moved aside as "<file>.damaged-<time stamp>" and a new one is begun.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "convert/JobListObserver.h"
#include "convert/KeptJob.h"
#include "convert/QueueFile.h"

namespace convert {

class QueueStore : public JobListObserver {
 public:
  enum class OpenState {
    kKept,        // opened; kept holds the rows of the last run
    kMovedAside,  // the file was unreadable and moved to asidePath; a new one was begun
    kInUse,       // another running program keeps it; no store
    kUnusable,    // the folder or the file cannot be written; no store (reason says why)
  };
  struct Opened {
    OpenState state = OpenState::kUnusable;
    std::unique_ptr<QueueStore> store;  // null for kInUse and kUnusable
    std::vector<KeptJob> kept;          // in import order
    std::string asidePath;
    std::string reason;                 // why it was moved aside or is unusable
  };

  // "queue.sqlite" in the folder where the log is kept.
  static std::string DefaultPath();
  static Opened Open(const std::string& path);

  // Writes what is still queued, then ends the writer.
  ~QueueStore() override;
  QueueStore(const QueueStore&) = delete;
  QueueStore& operator=(const QueueStore&) = delete;

  void JobAdded(const ConversionJob& job) override;
  void JobChanged(const ConversionJob& job) override;
  void JobRemoved(int64_t queueKey) override;
  void ListCleared() override;

  // Waits until every change queued so far is on disk (tests, and before a deliberate end).
  void Flush();
  const std::string& Path() const { return path_; }

 private:
  QueueStore(std::string path, std::unique_ptr<QueueFile> file, int lockFile);
  void Queue(QueueChange change);
  void WriteLoop();

  const std::string path_;
  std::unique_ptr<QueueFile> file_;  // the writer thread's alone once it runs
  const int lockFile_;
  std::mutex lock_;  // the queued changes and counters; never held while writing
  std::condition_variable wake_;
  std::condition_variable written_;
  std::vector<QueueChange> queued_;
  uint64_t queuedCount_ = 0;
  uint64_t writtenCount_ = 0;
  int flushers_ = 0;  // callers waiting in Flush: the writer does not linger for more
  bool stopping_ = false;
  bool reportedFailure_ = false;  // writer thread only
  std::thread writer_;
};

}  // namespace convert
