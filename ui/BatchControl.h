#pragma once
// The batch: the start button (which reads Stop while a batch runs), the scheduler, and
// the marks and summary of a batch's messages.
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
      : window_(window), rows_(rows), target_(target), scheduler_(jobs) {}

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
  void OnJobEnd(convert::ConversionJob* job);
  void OnBatchEnd(const convert::BatchSummary* summary);

 private:
  void SetStartButtonStopping(bool stopping);

  CAppBaseMainWnd& window_;
  JobRows& rows_;
  TargetChooser& target_;
  convert::BatchScheduler scheduler_;
  toolkit::CControlUI* startButton_ = nullptr;
  bool running_ = false;
};

}  // namespace ui
