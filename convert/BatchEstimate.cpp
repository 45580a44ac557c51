#include "convert/BatchEstimate.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

namespace convert {
namespace {

// A job's own speed counts once its progress lines span this long; from then on it
// follows the job's recent pace with this time constant (wall seconds), so a job that
// speeds up as the others end (fewer converters share the processor) is seen to.
constexpr double kLeastOwnSpan = 2.0;
constexpr double kOwnPaceFading = 5.0;
// How quickly the shown ends follow a new reckoning: about two thirds of the way after
// this many seconds. The batch's moves slowly (its reckoning swings as jobs start and
// end); a single job's only takes the edge off, its pace being smoothed already. A
// reckoning more than twice or less than half of what is shown is followed four times
// as fast: that is no swing but an early guess put right.
constexpr double kBatchTimeConstant = 8.0;
constexpr double kJobTimeConstant = 1.0;
constexpr double kFarOff = 2.0;
// The converted jobs' measure fades with this time constant (wall seconds): a machine
// that got busier or idler since converts at its pace of now, not of the batch's start.
constexpr double kMeasureFading = 30.0;
constexpr double kFarOffSpeedUp = 4.0;

}  // namespace

BatchEstimate::BatchEstimate(int workerCount) : workerCount_(workerCount) {}

BatchEstimate::Job* BatchEstimate::Find(const void* job) {
  const auto found = index_.find(job);
  return found == index_.end() ? nullptr : &jobs_[found->second];
}

void BatchEstimate::AddWaiting(const void* job, const std::string& target, double durationSeconds) {
  if (Knows(job)) return;
  index_.emplace(job, jobs_.size());
  Job added;
  added.target = target;
  jobs_.push_back(std::move(added));
  SetDuration(jobs_.back(), durationSeconds);
}

void BatchEstimate::Started(const void* job, const std::string& target, double durationSeconds, double now) {
  AddWaiting(job, target, durationSeconds);
  // A job taken again after it ended (a retry) is pending once more.
  firstPending_ = std::min(firstPending_, index_.at(job));
  Job& started = *Find(job);
  started.target = target;
  SetDuration(started, durationSeconds);
  started.phase = Phase::kRunning;
  started.start = now;
  started.position = 0;
  started.firstTime = started.lastTime = -1;
  started.pace = -1;
  started.shownEnd = started.remaining = -1;
}

void BatchEstimate::Progressed(const void* job, double positionSeconds, double durationSeconds, double now) {
  Job* running = Find(job);
  if (!running || running->phase != Phase::kRunning) return;
  SetDuration(*running, durationSeconds);
  if (positionSeconds < 0) return;
  if (running->firstTime < 0) {
    running->firstTime = now;
    running->firstPosition = positionSeconds;
  } else if (now > running->lastTime) {
    if (running->pace > 0) {
      const double recent = (positionSeconds - running->position) / (now - running->lastTime);
      running->pace += (recent - running->pace) * (1.0 - std::exp(-(now - running->lastTime) / kOwnPaceFading));
    } else if (now - running->firstTime >= kLeastOwnSpan && positionSeconds > running->firstPosition) {
      running->pace = (positionSeconds - running->firstPosition) / (now - running->firstTime);
    }
  }
  running->position = positionSeconds;
  running->lastTime = now;
}

void BatchEstimate::Ended(const void* job, bool converted, double now) {
  Job* ended = Find(job);
  if (!ended || ended->phase == Phase::kDone) return;
  if (converted && ended->phase == Phase::kRunning) {
    Measure& measure = done_[ended->target];
    measure.media += ended->duration > 0 ? ended->duration : ended->position;
    measure.wall += now - ended->start;
    ++measure.converted;
  }
  ended->phase = Phase::kDone;
  ended->remaining = -1;
}

void BatchEstimate::Stopped() {
  stopped_ = true;
  remaining_ = -1;
  for (Job& job : jobs_) job.remaining = -1;
}

double BatchEstimate::JobRemaining(const void* job) const {
  const auto found = index_.find(job);
  return found == index_.end() ? -1 : jobs_[found->second].remaining;
}

double BatchEstimate::SpeedMeasured(const Measure& measure) {
  return measure.media > 0 && measure.wall > 0 ? measure.media / measure.wall : -1;
}

double BatchEstimate::SpeedOf(const std::string& target, const std::unordered_map<std::string, Measure>& measured) const {
  const auto own = measured.find(target);
  if (own != measured.end()) {
    if (const double speed = SpeedMeasured(own->second); speed > 0) return speed;
  }
  // A target none of whose jobs has run yet goes at the batch's pace until it has its own.
  Measure all;
  for (const auto& [name, measure] : measured) {
    all.media += measure.media;
    all.wall += measure.wall;
    all.converted += measure.converted;
  }
  return SpeedMeasured(all);
}

double BatchEstimate::SpanSpeed(const Job& job) {
  if (job.firstTime < 0 || job.lastTime - job.firstTime < kLeastOwnSpan) return -1;
  const double media = job.position - job.firstPosition;
  return media > 0 ? media / (job.lastTime - job.firstTime) : -1;
}

void BatchEstimate::SetDuration(Job& job, double durationSeconds) {
  if (durationSeconds <= 0) return;
  if (job.duration > 0) {
    durationSum_ -= job.duration;
    --durationsKnown_;
  }
  job.duration = durationSeconds;
  durationSum_ += durationSeconds;
  ++durationsKnown_;
}

double BatchEstimate::AverageDuration() const { return durationsKnown_ > 0 ? durationSum_ / durationsKnown_ : -1; }

double BatchEstimate::RunningJobLeft(const Job& job, double targetSpeed, double averageDuration, double now) const {
  const double duration = job.duration > 0 ? job.duration : averageDuration;
  if (duration <= 0) return -1;
  const double mediaLeft = std::max(0.0, duration - job.position);
  if (const double own = job.pace; own > 0) {
    // The converter has gone on since its last line.
    return std::max(0.0, mediaLeft / own - (now - job.lastTime));
  }
  return targetSpeed > 0 ? mediaLeft / targetSpeed : -1;
}

double BatchEstimate::Smooth(double shownEnd, double reckonedEnd, double now, double elapsed, double timeConstant) {
  if (shownEnd < 0) return reckonedEnd;
  const double shownLeft = std::max(1.0, shownEnd - now), reckonedLeft = std::max(1.0, reckonedEnd - now);
  if (reckonedLeft > shownLeft * kFarOff || reckonedLeft * kFarOff < shownLeft) timeConstant /= kFarOffSpeedUp;
  const double share = 1.0 - std::exp(-std::max(0.0, elapsed) / timeConstant);
  // Never an end already past while the reckoning says there is time left.
  return std::max(now, shownEnd + (reckonedEnd - shownEnd) * share);
}

void BatchEstimate::Update(double now) {
  const double elapsed = lastUpdate_ < 0 ? 0 : now - lastUpdate_;
  lastUpdate_ = now;
  if (stopped_) return;
  const double kept = std::exp(-std::max(0.0, elapsed) / kMeasureFading);
  for (auto& [target, measure] : done_) {
    measure.media *= kept;
    measure.wall *= kept;
  }

  // Jobs are taken in order: the ended ones at the front need no second look.
  while (firstPending_ < jobs_.size() && jobs_[firstPending_].phase == Phase::kDone) ++firstPending_;
  const auto pending = jobs_.begin() + static_cast<std::ptrdiff_t>(firstPending_);

  // What each target has done: the converted jobs from start to end, and the running
  // ones between their first and last progress lines once these span long enough. A
  // running job's start-up is left out: while every worker is just starting it would be
  // all there is, and the first estimate would be many times too long; the converted
  // jobs bring the start-up's share in.
  std::unordered_map<std::string, Measure> measured = done_;
  for (auto it = pending; it != jobs_.end(); ++it) {
    const Job& job = *it;
    if (job.phase != Phase::kRunning || SpanSpeed(job) <= 0) continue;
    Measure& measure = measured[job.target];
    measure.media += job.position - job.firstPosition;
    measure.wall += job.lastTime - job.firstTime;
  }
  const double average = AverageDuration();

  // The workers' free times, earliest first; the running jobs hold theirs.
  std::priority_queue<double, std::vector<double>, std::greater<double>> workers;
  bool known = workerCount_ > 0;
  int running = 0;
  for (auto it = pending; it != jobs_.end(); ++it) {
    Job& job = *it;
    if (job.phase != Phase::kRunning) continue;
    ++running;
    const double left = RunningJobLeft(job, SpeedOf(job.target, measured), average, now);
    if (left < 0) {
      known = false;
      job.remaining = -1;
      job.shownEnd = -1;
      continue;
    }
    job.shownEnd = Smooth(job.shownEnd, now + left, now, elapsed, kJobTimeConstant);
    job.remaining = job.shownEnd - now;
    workers.push(left);
  }
  for (int i = running; i < workerCount_; ++i) workers.push(0);

  double end = 0;
  for (auto it = pending; known && it != jobs_.end(); ++it) {
    const Job& job = *it;
    if (job.phase != Phase::kWaiting) continue;
    const double speed = SpeedOf(job.target, measured);
    const double duration = job.duration > 0 ? job.duration : average;
    if (speed <= 0 || duration <= 0) {
      known = false;
      break;
    }
    const double free = workers.top();
    workers.pop();
    workers.push(free + duration / speed);
  }
  while (known && !workers.empty()) {
    end = std::max(end, workers.top());
    workers.pop();
  }
  if (!known) {
    remaining_ = -1;
    shownEnd_ = -1;
    return;
  }
  shownEnd_ = Smooth(shownEnd_, now + end, now, elapsed, kBatchTimeConstant);
  remaining_ = shownEnd_ - now;
}

}  // namespace convert
