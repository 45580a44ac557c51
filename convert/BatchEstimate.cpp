#include "convert/BatchEstimate.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace convert {
namespace {

// A job's own speed counts once its progress lines span this long; from then on it
// follows the job's recent pace with this time constant (wall seconds), so a job that
// speeds up as the others end (fewer converters share the processor) is seen to.
constexpr double kLeastOwnSpan = 2.0;
constexpr double kOwnPaceFading = 5.0;
// How quickly the shown ends follow a new reckoning: about two thirds of the way after
// this many seconds. The batch's takes the swings off its reckoning as jobs start and
// end; a single job's only takes the edge off, its pace being smoothed already. A
// reckoning more than twice or less than half of what is shown is followed four times
// as fast: that is no swing but an early guess put right.
constexpr double kBatchTimeConstant = 3.0;
constexpr double kJobTimeConstant = 1.0;
constexpr double kFarOff = 2.0;
// The converted jobs' measure fades with this time constant (wall seconds): a machine
// that got busier or idler since converts at its pace of now, not of the batch's start.
constexpr double kMeasureFading = 30.0;
constexpr double kFarOffSpeedUp = 4.0;

}  // namespace

BatchEstimate::BatchEstimate(int workerCount, double machineSlots)
    : workerCount_(workerCount), machineSlots_(machineSlots > 0 ? machineSlots : std::max(1, workerCount)) {}

double BatchEstimate::Share(int running) const {
  return running <= machineSlots_ ? 1.0 : machineSlots_ / running;
}

void BatchEstimate::Advance(double now) {
  if (lastAdvance_ >= 0 && now > lastAdvance_) {
    int running = 0;
    for (size_t i = firstPending_; i < jobs_.size(); ++i) running += jobs_[i].phase == Phase::kRunning;
    const double gained = (now - lastAdvance_) * Share(running);
    for (size_t i = firstPending_; i < jobs_.size(); ++i) {
      if (jobs_[i].phase == Phase::kRunning) jobs_[i].effort += gained;
    }
  }
  lastAdvance_ = std::max(lastAdvance_, now);
}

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
  Advance(now);
  Job& started = *Find(job);
  started.target = target;
  SetDuration(started, durationSeconds);
  started.phase = Phase::kRunning;
  started.start = now;
  started.position = 0;
  started.firstTime = started.lastTime = -1;
  started.pace = -1;
  started.shownEnd = started.remaining = -1;
  started.effort = 0;
}

void BatchEstimate::Progressed(const void* job, double positionSeconds, double durationSeconds, double now) {
  Job* running = Find(job);
  if (!running || running->phase != Phase::kRunning) return;
  Advance(now);
  SetDuration(*running, durationSeconds);
  if (positionSeconds < 0) return;
  // The pace is media seconds per second of full share, as the targets' speeds are.
  if (running->firstTime < 0) {
    running->firstTime = now;
    running->firstPosition = positionSeconds;
    running->firstEffort = running->effort;
  } else if (now > running->lastTime && running->effort > running->lastEffort) {
    if (running->pace > 0) {
      const double recent = (positionSeconds - running->position) / (running->effort - running->lastEffort);
      running->pace += (recent - running->pace) * (1.0 - std::exp(-(now - running->lastTime) / kOwnPaceFading));
    } else if (now - running->firstTime >= kLeastOwnSpan && positionSeconds > running->firstPosition &&
               running->effort > running->firstEffort) {
      running->pace = (positionSeconds - running->firstPosition) / (running->effort - running->firstEffort);
    }
  }
  running->position = positionSeconds;
  running->lastTime = now;
  running->lastEffort = running->effort;
}

void BatchEstimate::Ended(const void* job, bool converted, double now) {
  Job* ended = Find(job);
  if (!ended || ended->phase == Phase::kDone) return;
  Advance(now);
  if (converted && ended->phase == Phase::kRunning) {
    Measure& measure = done_[ended->target];
    measure.media += ended->duration > 0 ? ended->duration : ended->position;
    measure.effort += ended->effort;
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
  return measure.media > 0 && measure.effort > 0 ? measure.media / measure.effort : -1;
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
    all.effort += measure.effort;
    all.converted += measure.converted;
  }
  return SpeedMeasured(all);
}

double BatchEstimate::SpanSpeed(const Job& job) {
  if (job.firstTime < 0 || job.lastTime - job.firstTime < kLeastOwnSpan) return -1;
  const double media = job.position - job.firstPosition;
  const double effort = job.lastEffort - job.firstEffort;
  return media > 0 && effort > 0 ? media / effort : -1;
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

double BatchEstimate::RunningMediaLeft(const Job& job, double averageDuration) const {
  const double duration = job.duration > 0 ? job.duration : averageDuration;
  if (duration <= 0) return -1;
  double left = std::max(0.0, duration - job.position);
  // The converter has gone on since its last line.
  if (job.pace > 0 && job.firstTime >= 0) left = std::max(0.0, left - job.pace * (job.effort - job.lastEffort));
  return left;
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
  Advance(now);
  const double kept = std::exp(-std::max(0.0, elapsed) / kMeasureFading);
  for (auto& [target, measure] : done_) {
    measure.media *= kept;
    measure.effort *= kept;
  }

  // Jobs are taken in order: the ended ones at the front need no second look.
  while (firstPending_ < jobs_.size() && jobs_[firstPending_].phase == Phase::kDone) ++firstPending_;
  const auto pending = jobs_.begin() + static_cast<std::ptrdiff_t>(firstPending_);

  // What each target has done: the converted jobs from start to end, and the running
  // ones from their start to their last progress line, once their lines span long
  // enough. Counted from the start, a running job brings in the converter's start-up,
  // as every job still to come has one; counted before its lines span a while, the
  // start-up would be all there is, and the first estimate many times too long. Its
  // lines alone would leave the start-up out and make the batch's end too early: the
  // converter's first lines run ahead of its pace and its last ones fall behind.
  std::unordered_map<std::string, Measure> measured = done_;
  for (auto it = pending; it != jobs_.end(); ++it) {
    const Job& job = *it;
    if (job.phase != Phase::kRunning || SpanSpeed(job) <= 0) continue;
    Measure& measure = measured[job.target];
    measure.media += job.position;
    measure.effort += job.lastEffort;
  }
  const double average = AverageDuration();

  // The rest of the batch played forward: the running jobs, then (withWaiting) the
  // waiting ones in the order the batch takes them as workers come free; each at the
  // share of the machine that the number running leaves it. Returns when the last one
  // ends, and sets the running jobs' own ends; negative when a speed or duration is not
  // known yet.
  struct Playing {
    Job* job;  // null for a waiting job
    double mediaLeft;
    double speed;  // media seconds per second of full share
  };
  const auto playForward = [&](bool withWaiting) {
    std::vector<Playing> playing;
    for (auto it = pending; it != jobs_.end(); ++it) {
      Job& job = *it;
      if (job.phase != Phase::kRunning) continue;
      const double speed = job.pace > 0 ? job.pace : SpeedOf(job.target, measured);
      const double left = RunningMediaLeft(job, average);
      if (speed <= 0 || left < 0) return -1.0;
      playing.push_back({&job, left, speed});
    }
    std::vector<Playing> waiting;
    for (auto it = pending; withWaiting && it != jobs_.end(); ++it) {
      if (it->phase != Phase::kWaiting) continue;
      const double speed = SpeedOf(it->target, measured);
      const double duration = it->duration > 0 ? it->duration : average;
      if (speed <= 0 || duration <= 0) return -1.0;
      waiting.push_back({nullptr, duration, speed});
    }
    size_t nextWaiting = 0;
    while (static_cast<int>(playing.size()) < workerCount_ && nextWaiting < waiting.size())
      playing.push_back(waiting[nextWaiting++]);
    std::vector<std::pair<Job*, double>> ends;
    double end = 0;
    while (!playing.empty()) {
      const double share = Share(static_cast<int>(playing.size()));
      size_t first = 0;
      for (size_t i = 1; i < playing.size(); ++i) {
        if (playing[i].mediaLeft / playing[i].speed < playing[first].mediaLeft / playing[first].speed) first = i;
      }
      const double step = playing[first].mediaLeft / (playing[first].speed * share);
      end += step;
      for (Playing& p : playing) p.mediaLeft -= p.speed * share * step;
      playing[first].mediaLeft = 0;
      for (size_t i = 0; i < playing.size();) {
        if (playing[i].mediaLeft > 1e-9) {
          ++i;
          continue;
        }
        if (playing[i].job) ends.emplace_back(playing[i].job, end);
        playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(i));
        if (nextWaiting < waiting.size()) playing.push_back(waiting[nextWaiting++]);
      }
    }
    for (const auto& [job, jobEnd] : ends) {
      job->shownEnd = Smooth(job->shownEnd, now + jobEnd, now, elapsed, kJobTimeConstant);
      job->remaining = job->shownEnd - now;
    }
    return end;
  };
  for (auto it = pending; it != jobs_.end(); ++it) {
    if (it->phase == Phase::kRunning) it->remaining = -1;
  }
  double end = workerCount_ > 0 ? playForward(true) : -1;
  // Without the waiting jobs' speed the batch has no end yet; its running jobs have theirs.
  if (end < 0 && workerCount_ > 0) playForward(false);
  const bool known = end >= 0;
  for (auto it = pending; it != jobs_.end(); ++it) {
    if (it->phase == Phase::kRunning && it->remaining < 0) it->shownEnd = -1;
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
