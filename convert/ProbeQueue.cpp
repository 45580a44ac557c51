#include "convert/ProbeQueue.h"

#include <algorithm>

#include "convert/MediaProbe.h"
#include "platform/ThreadServices.h"

namespace convert {

size_t ProbeQueue::DefaultLimit() {
  return std::max<size_t>(2, std::thread::hardware_concurrency());
}

ProbeQueue::ProbeQueue(ListedCheck listed, Report report, size_t limit)
    : listed_(std::move(listed)), report_(std::move(report)), limit_(std::max<size_t>(1, limit)) {}

ProbeQueue::~ProbeQueue() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    waiting_.clear();
    threads.swap(threads_);
  }
  changed_.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void ProbeQueue::Cancel() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    waiting_.clear();
  }
  changed_.notify_all();
  stop_.Throw();
}

void ProbeQueue::Enqueue(std::shared_ptr<ConversionJob> job) {
  if (!job) return;
  std::lock_guard<std::mutex> guard(lock_);
  if (stopping_) return;
  waiting_.push_back(std::move(job));
  // Threads are made on demand up to the limit and then kept for later jobs.
  if (waiting_.size() > idleThreads_ && threads_.size() < limit_) {
    threads_.emplace_back([this] { Work(); });
  } else {
    changed_.notify_one();
  }
}

void ProbeQueue::WaitIdle() {
  std::unique_lock<std::mutex> guard(lock_);
  changed_.wait(guard, [this] { return stopping_ || (waiting_.empty() && running_ == 0); });
}

void ProbeQueue::ProbeJob(ConversionJob& job, StopSwitch* stop) {
  // The preview file belongs to the job (its end deletes it), also after a stop.
  const ProbeWithPreview probe = ProbeMediaWithPreview(job.path, stop);
  job.SetProbeResults(ParseDuration(probe.report), ParseVideoResolution(probe.report), probe.previewPath,
                      ParseProbeProblem(probe.report, job.path));
}

void ProbeQueue::Work() {
  platform::InitializeThreadServices();
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    ++idleThreads_;
    changed_.wait(guard, [this] { return stopping_ || !waiting_.empty(); });
    --idleThreads_;
    if (stopping_) break;
    std::shared_ptr<ConversionJob> job = std::move(waiting_.front());
    waiting_.pop_front();
    ++running_;
    guard.unlock();

    if (!listed_ || listed_(*job)) {
      ProbeJob(*job, &stop_);
      // A cancelled probe's results are incomplete, and the window is going away.
      if (report_ && !stop_.Thrown()) report_(*job);
    }
    job.reset();  // a removed job ends here, after its report

    guard.lock();
    --running_;
    changed_.notify_all();
  }
  guard.unlock();
  platform::UninitializeThreadServices();
}

}  // namespace convert
