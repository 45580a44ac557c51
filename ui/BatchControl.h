#pragma once
// The batch: the start button (which reads Stop while a batch runs), the scheduler, and
// the marks and summary of a batch's messages.
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "convert/BatchScheduler.h"

namespace toolkit {
class CControlUI;
class CPaintManagerUI;
}  // namespace toolkit

namespace ui {

class CAfterBatchWnd;
class CAppBaseMainWnd;
class JobRows;
class TargetChooser;

class BatchControl {
 public:
  BatchControl(CAppBaseMainWnd& window, convert::JobList& jobs, JobRows& rows, TargetChooser& target);
  ~BatchControl();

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
  // Message 1042: the seconds the whole batch has left (negative: no estimate yet).
  void OnBatchEstimate(double remainingSeconds);
  void OnBatchEnd(const convert::BatchSummary* summary);

  // The countdown box after a batch, while it is open (tests look at it).
  CAfterBatchWnd* AfterBatchBox() const;

 private:
  // Once a batch ended without a stop: the countdown box for what the settings asked
  // ("afterbatch" when the batch started), then logind, asked on a thread of its own.
  void OfferAfterBatch(platform::PowerAction action);
  void SetStartButtonStopping(bool stopping);
  // The tray's tip says how far the batch is, and once the batch can tell how long it
  // has left, the status line says both.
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
  double remaining_ = -1;  // the batch's last estimate; negative: none
  bool stopping_ = false;
  // What the running batch was started to do once it ends.
  platform::PowerAction afterBatch_ = platform::PowerAction::kNothing;
  std::unique_ptr<CAfterBatchWnd> afterBatchBox_;
  // Asks logind once the countdown ran out (bounded by the request's own limit); joined
  // before the next request and at the end, so no thread is left inside Qt's bus code.
  std::thread powerRequest_;
};

// A Start with no job waiting: how many are converted and failed, and that nothing runs.
std::string NothingLeftText(size_t converted, size_t failed);

// "3 of 11 converted, 42%": converted jobs of all listed, and the whole batch's
// percentage (each listed job weighs the same).
std::string BatchProgressText(int converted, int total, int percentSum);
// The progress with the remaining time and the clock time of the end ("… — about 12 min
// left, done at 23:41"); the progress alone while there is no estimate.
std::string BatchRemainingText(const std::string& progress, double remainingSeconds, std::time_t now);

}  // namespace ui
