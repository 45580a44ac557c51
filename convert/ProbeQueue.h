#pragma once
// Probes new jobs in the background. At most a few run at once (one per core, at least
// two): a folder of thousands of files would otherwise start thousands of converters
// together. Waiting jobs are probed in the order they were queued.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "convert/ConversionJob.h"
#include "convert/StopSwitch.h"

namespace convert {

class ProbeQueue {
 public:
  // Asked before a waiting job's probe starts: a job no longer listed is not probed.
  using ListedCheck = std::function<bool(const ConversionJob&)>;
  // Called on the probe thread once the job's results are set.
  using Report = std::function<void(ConversionJob&)>;

  ProbeQueue(ListedCheck listed, Report report, size_t limit = DefaultLimit());
  // Drops the waiting jobs and waits for the running probes.
  ~ProbeQueue();
  ProbeQueue(const ProbeQueue&) = delete;
  ProbeQueue& operator=(const ProbeQueue&) = delete;

  // The job stays alive until its probe has reported.
  void Enqueue(std::shared_ptr<ConversionJob> job);
  // Returns once nothing waits and nothing runs.
  void WaitIdle();
  // For shutdown, without waiting: drops the waiting jobs, kills the running probes'
  // converters (their jobs are not reported) and takes no more jobs.
  void Cancel();

  size_t Limit() const { return limit_; }
  static size_t DefaultLimit();

  // Probes one job: duration, resolution and preview frame. A thrown stop switch ends the
  // converter runs early; the job then holds what was found until then.
  static void ProbeJob(ConversionJob& job, StopSwitch* stop = nullptr);

 private:
  void Work();

  const ListedCheck listed_;
  const Report report_;
  const size_t limit_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<ConversionJob>> waiting_;
  std::vector<std::thread> threads_;
  size_t idleThreads_ = 0;
  size_t running_ = 0;
  bool stopping_ = false;
  StopSwitch stop_;
};

}  // namespace convert
