#pragma once
// The listed jobs in the order they were added, behind the job-list lock, with the
// import count, the import threads and the background probes. Threads report to the
// window through the message target: 1033/1034 around an import, 1038 for each added job,
// 1039 when a job's probe has ended. The target must answer sends until the list is
// destroyed.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/MessageTarget.h"
#include "convert/ConversionJob.h"
#include "convert/JobListObserver.h"
#include "convert/ProbeQueue.h"

namespace convert {

class JobList {
 public:
  explicit JobList(app::MessageTarget& target, size_t probeLimit = ProbeQueue::DefaultLimit());
  // Waits for running imports, drops waiting probes and waits for running ones (quickly
  // after CancelAll).
  ~JobList();
  JobList(const JobList&) = delete;
  JobList& operator=(const JobList&) = delete;

  app::MessageTarget& Target() const { return target_; }

  // Appends under the lock, adds 1 to the import count, then sends 1038 with the job.
  void AddJob(std::shared_ptr<ConversionJob> job);
  // As AddJob, unless a job of the same path is listed: the check and the append are one
  // step under the lock, so two imports of one file at once list it once. False when
  // the job was not added.
  bool AddJobIfNew(std::shared_ptr<ConversionJob> job);

  size_t Count() const;
  // The job at the index, or null past the end (read under the lock).
  std::shared_ptr<ConversionJob> JobAt(size_t index) const;
  std::vector<std::shared_ptr<ConversionJob>> Snapshot() const;
  bool Contains(const ConversionJob* job) const;
  bool ContainsPath(const std::string& path) const;
  // True when a listed job's source is this very file (by device and inode).
  bool ContainsSourceFile(const FileIdentity& identity) const;

  // Removes the job from the list; it is freed once no probe or worker holds it any more.
  bool Remove(const ConversionJob* job);
  void Clear();

  // Jobs kept from an earlier run, appended in their order without telling the observer
  // (the queue holds them already) and without a 1038: the caller makes their rows.
  // Later additions get queue keys above theirs.
  void AddKeptJobs(const std::vector<std::shared_ptr<ConversionJob>>& kept);
  // The observer hears of every later change; null stops it. Set it before the list is
  // used from other threads, or clear it before the observer goes.
  void SetObserver(JobListObserver* observer);
  // A job's state or target changed (the scheduler and the row menu call it).
  void ReportChange(const ConversionJob& job);
  // Listed jobs in this state.
  size_t CountInState(JobState state) const;

  int ImportCount() const { return importCount_.load(); }
  void ResetImportCount() { importCount_.store(0); }

  // Starts an import thread on the paths (files or folders).
  void ImportPaths(std::vector<std::string> paths);
  // Queues the job's probe (the window does this when it has made the job's row);
  // 1039 follows once it has ended.
  void StartProbe(ConversionJob* job);

  void WaitForImports();
  void WaitForProbes();

  // For shutdown, without waiting: running imports stop before their next file or folder
  // entry, waiting probes are dropped and running probes' converters killed. The list
  // starts no import or probe afterwards.
  void CancelAll();
  bool Cancelled() const { return cancelled_.load(); }

 private:
  bool Append(std::shared_ptr<ConversionJob> job, bool onlyIfNew);
  void Index(const ConversionJob& job);
  void Unindex(const ConversionJob& job);

  app::MessageTarget& target_;
  mutable std::mutex lock_;
  std::vector<std::shared_ptr<ConversionJob>> jobs_;
  // Listed source files by inode, counted, for the output-name check of every job.
  std::unordered_map<ino_t, std::vector<std::pair<dev_t, int>>> identities_;
  std::unordered_set<const ConversionJob*> members_;
  // Listed paths, counted: a folder may list one path twice.
  std::unordered_map<std::string, int> paths_;
  std::atomic<int> importCount_{0};
  int64_t nextQueueKey_ = 1;  // under lock_
  std::atomic<JobListObserver*> observer_{nullptr};
  std::atomic<bool> cancelled_{false};

  struct Import {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex importLock_;
  std::vector<Import> imports_;

  std::unique_ptr<ProbeQueue> probes_;
};

}  // namespace convert
