/*
 * Keeps the listed jobs together with lookup tables by address, path and source file, so that
 * membership questions need no walk through the list. Import threads add jobs through Append,
 * which updates list and tables in one step under lock_ and then tells the window; StartProbe
 * hands a job to the probe queue, which asks back through Contains and reports the end by message.
 * Any change to jobs_ must be matched in the three tables under the same lock. The import threads
 * have a lock of their own, importLock_.
 */
#include "convert/JobList.h"

#include <algorithm>

#include "app/Messages.h"
#include "convert/FileImport.h"

namespace convert {

// Both callbacks use this list from the probe queue, so the queue must be gone before the lock and
// the tables are.
JobList::JobList(app::MessageTarget& target, size_t probeLimit) : target_(target) {
  probes_ = std::make_unique<ProbeQueue>(
      [this](const ConversionJob& job) { return Contains(&job); },
      [this](ConversionJob& job) { target_.SendMessage(app::kMsgProbeEnded, 0, reinterpret_cast<intptr_t>(&job)); },
      probeLimit);
}

JobList::~JobList() {
  // Imports go first: their threads still add jobs and send messages, which needs the whole list
  // intact.
  WaitForImports();
  probes_.reset();
}

// Call with lock_ held. Inodes are unique only within one device, so each inode keeps a short list
// of devices with a count. Two jobs on one file give a count of 2, and removing one leaves the
// file listed.
void JobList::Index(const ConversionJob& job) {
  members_.insert(&job);
  ++paths_[job.path];
  const FileIdentity& identity = job.identity;
  if (!identity.known) return;
  auto& devices = identities_[identity.inode];
  for (auto& entry : devices) {
    if (entry.first == identity.device) {
      ++entry.second;
      return;
    }
  }
  devices.emplace_back(identity.device, 1);
}

// Undoes one Index call, with lock_ held. The job's path and identity must be what they were then,
// or the wrong counts go down.
void JobList::Unindex(const ConversionJob& job) {
  members_.erase(&job);
  auto path = paths_.find(job.path);
  if (path != paths_.end() && --path->second == 0) paths_.erase(path);
  const FileIdentity& identity = job.identity;
  if (!identity.known) return;
  auto found = identities_.find(identity.inode);
  if (found == identities_.end()) return;
  auto& devices = found->second;
  for (size_t i = 0; i < devices.size(); ++i) {
    // The count goes down only where the device matches, as the right side is not evaluated
    // otherwise.
    if (devices[i].first == identity.device && --devices[i].second == 0) {
      devices.erase(devices.begin() + static_cast<long>(i));
      break;
    }
  }
  if (devices.empty()) identities_.erase(found);
}

void JobList::AddJob(std::shared_ptr<ConversionJob> job) { Append(std::move(job), false); }

bool JobList::AddJobIfNew(std::shared_ptr<ConversionJob> job) { return Append(std::move(job), true); }

// The path check, the queue key and the append share one hold of the lock, so keys rise in list
// order and two threads cannot both find a path new.
bool JobList::Append(std::shared_ptr<ConversionJob> job, bool onlyIfNew) {
  if (!job) return false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (onlyIfNew && paths_.count(job->path) > 0) return false;
    Index(*job);
    job->SetQueueKey(nextQueueKey_++);
    jobs_.push_back(job);
    // Under the lock, so the kept queue sees additions and removals in their real order.
    if (JobListObserver* observer = observer_.load()) observer->JobAdded(*job);
  }
  // From here on the lock is released: a handler that calls Count or JobAt takes the same mutex,
  // which is not recursive.
  importCount_.fetch_add(1);
  // The job stays alive for the send even when the window removes it from the list
  // before the message is handled.
  target_.SendMessage(app::kMsgJobAdded, 0, reinterpret_cast<intptr_t>(job.get()));
  return true;
}

size_t JobList::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return jobs_.size();
}

std::shared_ptr<ConversionJob> JobList::JobAt(size_t index) const {
  std::lock_guard<std::mutex> guard(lock_);
  return index < jobs_.size() ? jobs_[index] : nullptr;
}

// A copy whose shared pointers keep the jobs alive, so the caller can walk it without the lock
// while others add or remove.
std::vector<std::shared_ptr<ConversionJob>> JobList::Snapshot() const {
  std::lock_guard<std::mutex> guard(lock_);
  return jobs_;
}

// Only compares the address and never reads through it, so it may be asked about a job that has
// already been freed.
bool JobList::Contains(const ConversionJob* job) const {
  std::lock_guard<std::mutex> guard(lock_);
  return members_.count(job) > 0;
}

bool JobList::ContainsPath(const std::string& path) const {
  std::lock_guard<std::mutex> guard(lock_);
  return paths_.count(path) > 0;
}

bool JobList::ContainsSourceFile(const FileIdentity& identity) const {
  // An unknown identity matches nothing; Index leaves such jobs out of the table as well.
  if (!identity.known) return false;
  std::lock_guard<std::mutex> guard(lock_);
  auto found = identities_.find(identity.inode);
  if (found == identities_.end()) return false;
  return std::any_of(found->second.begin(), found->second.end(),
                     [&identity](const auto& entry) { return entry.first == identity.device; });
}

bool JobList::Remove(const ConversionJob* job) {
  std::shared_ptr<ConversionJob> removed;  // freed after the lock is released
  std::lock_guard<std::mutex> guard(lock_);
  auto found = std::find_if(jobs_.begin(), jobs_.end(), [job](const auto& listed) { return listed.get() == job; });
  if (found == jobs_.end()) return false;
  removed = std::move(*found);
  jobs_.erase(found);
  // Uses removed, since the list entry is gone by now; the pointer keeps the job readable for this
  // and for its queue key.
  Unindex(*removed);
  if (JobListObserver* observer = observer_.load()) observer->JobRemoved(removed->QueueKey());
  return true;
}

void JobList::Clear() {
  // Declared before the guard, so the jobs are freed after the lock is released.
  std::vector<std::shared_ptr<ConversionJob>> removed;
  std::lock_guard<std::mutex> guard(lock_);
  removed.swap(jobs_);
  // Swapped with empty ones rather than cleared: a cleared table keeps the buckets of the
  // longest list it ever held.
  decltype(identities_)().swap(identities_);
  decltype(paths_)().swap(paths_);
  decltype(members_)().swap(members_);
  if (JobListObserver* observer = observer_.load()) observer->ListCleared();
}

void JobList::AddKeptJobs(const std::vector<std::shared_ptr<ConversionJob>>& kept) {
  std::lock_guard<std::mutex> guard(lock_);
  for (const auto& job : kept) {
    if (!job) continue;
    Index(*job);
    // Keeps the next key above the kept ones: keys 4 and 7 move it to 5, then 8. A job with key 0
    // then gets 8, and the next new job 9.
    nextQueueKey_ = std::max(nextQueueKey_, job->QueueKey() + 1);
    if (job->QueueKey() <= 0) job->SetQueueKey(nextQueueKey_++);
    jobs_.push_back(job);
  }
}

void JobList::SetObserver(JobListObserver* observer) {
  // Taken under the lock: once this returns, no addition still reports to the old one.
  std::lock_guard<std::mutex> guard(lock_);
  observer_.store(observer);
}

void JobList::ReportChange(const ConversionJob& job) {
  // Under the lock: a job removed meanwhile (its batch still ending it) must not come back.
  std::lock_guard<std::mutex> guard(lock_);
  if (!members_.count(&job)) return;
  if (JobListObserver* observer = observer_.load()) observer->JobChanged(job);
}

size_t JobList::CountInState(JobState state) const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<size_t>(
      std::count_if(jobs_.begin(), jobs_.end(), [state](const auto& job) { return job->State() == state; }));
}

void JobList::ImportPaths(std::vector<std::string> paths) {
  std::lock_guard<std::mutex> guard(importLock_);
  if (Cancelled()) return;
  // Imports that have ended are joined here, so a long session does not collect threads.
  for (auto it = imports_.begin(); it != imports_.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = imports_.erase(it);
    } else {
      ++it;
    }
  }
  // Shared by the thread and its entry, so the flag stays valid when the vector moves or drops
  // entries. It is set last, so joining a thread marked done hardly waits.
  auto done = std::make_shared<std::atomic<bool>>(false);
  imports_.push_back({std::thread([this, done, owned = std::move(paths)] {
                        RunImport(*this, owned);
                        done->store(true);
                      }),
                      done});
}

void JobList::StartProbe(ConversionJob* job) {
  if (!job) return;
  // The job must already be owned by a shared_ptr, otherwise shared_from_this throws.
  probes_->Enqueue(job->shared_from_this());
}

// Takes the threads out under the lock but joins them without it, so ImportPaths is not blocked
// meanwhile. Imports started during the joins are caught by the next round; it ends when none are
// left.
void JobList::WaitForImports() {
  for (;;) {
    std::vector<Import> threads;
    {
      std::lock_guard<std::mutex> guard(importLock_);
      threads.swap(imports_);
    }
    if (threads.empty()) return;
    for (Import& import : threads) import.thread.join();
  }
}

void JobList::WaitForProbes() { probes_->WaitIdle(); }

void JobList::CancelAll() {
  // Set before the probes are cancelled, so ImportPaths already refuses new work while that runs.
  cancelled_.store(true);
  probes_->Cancel();
}

}  // namespace convert
