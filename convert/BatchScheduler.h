#pragma once
// Converts every listed job in one batch: a batch thread loads the active script, starts
// the workers and waits for them; each worker takes the next job index atomically until
// the list is used up (jobs added meanwhile are converted too). The window learns of it
// through the job list's message target:
//   1028 (wParam 1) "converting, please wait", then 1035 wParam -1: the batch begins;
//   1035 wParam 0, lParam the job: a job starts (its state is converting);
//   1037 (posted) wParam the percentage, lParam the job; it arrives later, so the window
//        asks JobList::Contains before it touches the job;
//   1036 wParam 0, lParam the job: a job ended, its state says converted or failed;
//   1036 wParam -1, lParam the BatchSummary: the batch ended.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "convert/EncParamInfo.h"

namespace convert {

class ConversionJob;
class JobList;
class OutputNames;

struct BatchRequest {
  EncParamInfo selection;    // the target; the batch keeps its own copy
  std::string outputFolder;  // ends with "/"
  int workerCount = 3;

  // The output folder and worker count from the settings ("savepath", "maxthread").
  static BatchRequest FromSettings(const EncParamInfo& selection);
};

struct BatchSummary {
  int converted = 0;
  int failed = 0;
  int64_t startTime = 0;  // calendar seconds
  int64_t endTime = 0;
  double Seconds() const { return static_cast<double>(endTime - startTime); }
};

// "全部转换完成，用时：N s", or with failed jobs the counts of both outcomes.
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
  // Waits for the batch thread started last.
  void Wait();
  bool Running() const { return running_.load(); }

 private:
  struct Batch;
  void Work(Batch& batch);
  void ConvertJob(Batch& batch, ConversionJob& job, const std::string& outputPath);

  JobList& jobs_;
  std::atomic<bool> running_{false};
  std::mutex threadLock_;
  std::thread thread_;
};

}  // namespace convert
