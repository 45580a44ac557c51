#pragma once
// Converts the listed jobs that wait (never run, or stopped, or set back by a retry) in one
// batch; converted and failed jobs are left alone. Each job converts to what it was first
// started with (ConversionJob::StartedWith); a job never run takes the request's target and
// output folder. Every state change is reported to the job list's observer.
// In one batch: a batch thread loads the active script, starts
// the workers and waits for them; each worker takes the next job index atomically until
// the list is used up (jobs added meanwhile are converted too). The window learns of it
// through the job list's message target:
//   1028 (wParam 1) "converting, please wait", then 1035 wParam -1: the batch begins;
//   1035 wParam 0, lParam the job: a job starts (its state is converting);
//   1037 (posted) wParam the percentage, lParam the job; it arrives later, so the window
//        asks JobList::Contains before it touches the job;
//   1036 wParam 0, lParam the job: a job ended, its state says converted or failed, or
//        waiting again when the batch was stopped while it ran;
//   1036 wParam -1, lParam the BatchSummary: the batch ended;
//   1042 (posted) wParam the seconds the whole batch has left, -1 while it cannot tell;
//        at most about once a second, and at each job's end. Before it posts a job's
//        progress the worker stores the job's own remaining time on the job.
// The remaining times come from a BatchEstimate the workers feed (convert/BatchEstimate.h).
// A job's output is written under a hidden name beside the final one and takes the final
// name only when the conversion succeeded (convert/PartialOutput.h).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "convert/ConversionJob.h"
#include "convert/EncParamInfo.h"
#include "convert/StopSwitch.h"
#include "platform/PowerAction.h"
#include "platform/ProcessPriority.h"

namespace convert {

class JobList;
class OutputNames;

struct BatchRequest {
  EncParamInfo selection;    // the target; the batch keeps its own copy
  std::string outputFolder;  // ends with "/"
  int workerCount = 3;
  // The converters' CPU and I/O priority.
  platform::ProcessPriority priority = platform::ProcessPriority::kLow;
  // A job whose output name already holds its whole output is left as "already
  // converted"; an output that is not whole is kept and the job takes the next free name.
  bool skipExisting = false;
  // A job found in a dropped folder writes below the output folder where it lies below
  // the folder's parent (convert/KeptFolderTree.h).
  bool keepFolders = false;
  // What the front end asks of the machine once the batch ended without a stop.
  platform::PowerAction afterBatch = platform::PowerAction::kNothing;

  // The output folder and worker count from the settings ("savepath", "maxthread"), and
  // "priority", "skipexisting", "keepfolders", "afterbatch".
  static BatchRequest FromSettings(const EncParamInfo& selection);
};

struct BatchSummary {
  int converted = 0;
  int failed = 0;
  int stopped = 0;  // running when the batch was stopped; back to waiting
  // The stop left jobs unconverted (running or not yet begun), so the batch did not finish.
  bool cutShort = false;
  int64_t startTime = 0;  // calendar seconds
  int64_t endTime = 0;
  double Seconds() const { return static_cast<double>(endTime - startTime); }
  int alreadyConverted = 0;  // left alone: their whole output was there (not in converted)
};

// "全部转换完成，用时：N s"; with failed jobs the counts of both outcomes; for a batch cut
// short by a stop the counts of converted, failed and stopped jobs; the already converted
// jobs, when there are, after any of these. In the language pack's words when it has them.
std::string SummaryText(const BatchSummary& summary);

class BatchScheduler {
 public:
  explicit BatchScheduler(JobList& jobs);
  // Waits for a running batch.
  ~BatchScheduler();
  BatchScheduler(const BatchScheduler&) = delete;
  BatchScheduler& operator=(const BatchScheduler&) = delete;

  // Starts the batch thread; false while a batch is still running.
  bool StartBatch(const BatchRequest& request);
  // The batch on the calling thread (what the batch thread runs).
  BatchSummary RunBatch(const BatchRequest& request);
  // Stops the running batch without waiting for it (the interface thread calls it): no
  // further job starts, running converters are killed, their hidden outputs removed and
  // their jobs set back to waiting. The batch still reports every job's end and its own.
  void Cancel();
  // Waits for the batch thread started last.
  void Wait();
  bool Running() const { return running_.load(); }

 private:
  struct Batch;
  BatchSummary Run(const BatchRequest& request);
  void Work(Batch& batch);
  // The next waiting job in list order that this batch has not taken; null when none is
  // left. Under the batch's take lock.
  std::shared_ptr<ConversionJob> TakeNextWaiting(Batch& batch);
  bool WaitingJobLeft(const Batch& batch) const;
  void ConvertJob(Batch& batch, ConversionJob& job, const JobStart& start, const std::string& claimedPath);
  // Reckons the batch's remaining time anew and posts it when a second has passed since
  // the last post (or always); call with the batch's estimate lock held.
  void ReportEstimate(Batch& batch, bool always);
  // With skipping asked for and a file at the job's output name: true when that file is
  // the whole output (the job is then already converted); otherwise outputPath becomes a
  // name no file has yet.
  bool LeaveWholeOutput(Batch& batch, ConversionJob& job, const JobStart& start, std::string& outputPath);

  JobList& jobs_;
  std::atomic<bool> running_{false};
  StopSwitch stop_;
  std::mutex threadLock_;
  std::thread thread_;
};

}  // namespace convert
