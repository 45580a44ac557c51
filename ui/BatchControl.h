#pragma once
// The batch: the start button (which reads Stop while a batch runs), the scheduler, and
// the marks and summary of a batch's messages.
#include <string>
#include <unordered_map>

#include "convert/BatchScheduler.h"

namespace toolkit {
class CControlUI;
class CPaintManagerUI;
}  // namespace toolkit

namespace ui {

class CAppBaseMainWnd;
class JobRows;
class TargetChooser;

class BatchControl {
 public:
  BatchControl(CAppBaseMainWnd& window, convert::JobList& jobs, JobRows& rows, TargetChooser& target)
      : window_(window), jobs_(jobs), rows_(rows), target_(target), scheduler_(jobs) {}

  void Bind(toolkit::CPaintManagerUI& manager);
  // The start button: starts a batch, or stops the running one.
  void OnStartClicked();
  bool Running() const { return running_; }
  // Stops the running batch without waiting for it: no further job starts, running
  // converters are killed, their rows go back to waiting.
  void Stop();
  // For closing: stops whatever runs or is about to start, also before the batch's first
  // message has arrived, so destroying the scheduler never waits for a conversion.
  void StopForShutdown() { scheduler_.Cancel(); }

  // Messages 1035 and 1036.
  void OnBatchBegin();
  void OnJobBegin(convert::ConversionJob* job);
  // Message 1037: a running job's percentage.
  void OnJobProgress(convert::ConversionJob* job, int percent);
  void OnJobEnd(convert::ConversionJob* job);
  void OnBatchEnd(const convert::BatchSummary* summary);

 private:
  void SetStartButtonStopping(bool stopping);
  // The tray's tip says how far the batch is.
  void ShowProgress();

  CAppBaseMainWnd& window_;
  convert::JobList& jobs_;
  JobRows& rows_;
  TargetChooser& target_;
  convert::BatchScheduler scheduler_;
  toolkit::CControlUI* startButton_ = nullptr;
  bool running_ = false;
  // This batch's jobs that started: their percentage (100 once ended).
  std::unordered_map<const convert::ConversionJob*, int> percents_;
  int converted_ = 0;
};

// A Start with no job waiting: how many are converted and failed, and that nothing runs.
std::string NothingLeftText(size_t converted, size_t failed);

// "3 of 11 converted, 42 %": converted jobs of all listed, and the whole batch's
// percentage (each listed job weighs the same).
std::string BatchProgressText(int converted, int total, int percentSum);

}  // namespace ui
