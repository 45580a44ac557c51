#pragma once
// How long the rest of a batch takes, from what the batch itself has measured. The batch
// tells it of its jobs (times in seconds on one steady clock, media in seconds); it
// measures each target's speed as media seconds converted per second of a job's full
// share of the machine (while more jobs run than the machine has slots, each has less
// than a full share), and plays the rest of the batch forward: each running job goes on
// at its own pace, each waiting job goes, in the order the batch takes them, to the
// worker that is free first, every job at the share the jobs running beside it leave
// it, and the batch ends when its last worker does (so one long clip at the end is not
// spread over idle workers, and goes faster once it runs alone). A job whose
// duration is unknown counts at the batch's average. Before anything has been measured
// there is no estimate. What it shows moves smoothly towards each new reckoning instead
// of jumping with every progress line.
//
// No threads and no lock of its own: the batch calls it under its own lock.
#include <string>
#include <unordered_map>
#include <vector>

namespace convert {

class BatchEstimate {
 public:
  // machineSlots: how many jobs the machine runs side by side at full speed (its cores
  // over the cores one converter keeps busy); more jobs than that share it, each going slower,
  // and as the batch's tail leaves fewer of them, each goes faster again. By default the
  // machine has a slot for every worker: jobs never slow each other down.
  explicit BatchEstimate(int workerCount, double machineSlots = 0);

  // A job the batch is still to take, in the order it takes them. durationSeconds is not
  // positive when unknown. The target names what the job converts to: jobs of different
  // targets convert at different speeds, so each target's speed is measured on its own.
  void AddWaiting(const void* job, const std::string& target, double durationSeconds);
  bool Knows(const void* job) const { return index_.count(job) != 0; }
  // A worker began the job (added first when the batch had not announced it).
  void Started(const void* job, const std::string& target, double durationSeconds, double now);
  // The converter's position; its duration when it printed one (else not positive).
  void Progressed(const void* job, double positionSeconds, double durationSeconds, double now);
  // The job is over. Only a converted job's time counts towards its target's speed: a
  // failure may end at once or take long, neither says how fast the others go.
  void Ended(const void* job, bool converted, double now);
  // The batch is being stopped: from now on there is no estimate.
  void Stopped();

  // Reckons anew at the time now; the values below hold until the next call.
  void Update(double now);
  // Seconds until the whole batch has ended; negative while there is no estimate.
  double Remaining() const { return remaining_; }
  // Seconds until a running job has ended; negative when unknown or not running.
  double JobRemaining(const void* job) const;

 private:
  enum class Phase { kWaiting, kRunning, kDone };
  struct Job {
    std::string target;
    double duration = 0;  // media seconds; not positive when unknown
    Phase phase = Phase::kWaiting;
    double start = 0;
    double position = 0;
    // The first and last progress seen, for the job's own speed.
    double firstTime = -1, firstPosition = 0;
    double lastTime = -1;
    double pace = -1;  // its recent speed, once the lines span long enough
    double shownEnd = -1;  // the smoothed time the job ends at
    double remaining = -1;
    // Seconds of the machine's full share the job has had: wall seconds while no more
    // jobs ran than the machine has slots, fewer while more shared it.
    double effort = 0;
    double firstEffort = 0, lastEffort = 0;
  };
  struct Measure {
    double media = 0;
    double effort = 0;  // seconds of full share
    int converted = 0;
  };

  Job* Find(const void* job);
  // The share of the machine each of k running jobs has (1: full speed).
  double Share(int running) const;
  // Brings the running jobs' effort up to now, at the share they had since the last call.
  void Advance(double now);
  // Media seconds per second of full share; not positive until it says enough.
  static double SpeedMeasured(const Measure& measure);
  // Media seconds per second of full share for the target; not positive when unknown.
  double SpeedOf(const std::string& target, const std::unordered_map<std::string, Measure>& measured) const;
  // The job's speed between its first and last progress lines, once they span long enough.
  static double SpanSpeed(const Job& job);
  // Keeps the sum of the known durations, so their average costs nothing to read.
  void SetDuration(Job& job, double durationSeconds);
  double AverageDuration() const;
  // Media seconds a running job has left (not positive: unknown), and its speed.
  double RunningMediaLeft(const Job& job, double averageDuration) const;
  // The shown end moves towards the reckoned one, faster the further apart they are.
  static double Smooth(double shownEnd, double reckonedEnd, double now, double elapsed, double timeConstant);

  const int workerCount_;
  const double machineSlots_;
  double lastAdvance_ = -1;
  std::vector<Job> jobs_;
  std::unordered_map<const void*, size_t> index_;
  size_t firstPending_ = 0;  // jobs before it have all ended
  double durationSum_ = 0;
  int durationsKnown_ = 0;
  // Converted jobs' media and effort seconds, per target.
  std::unordered_map<std::string, Measure> done_;
  bool stopped_ = false;
  double lastUpdate_ = -1;
  double shownEnd_ = -1;
  double remaining_ = -1;
};

}  // namespace convert
