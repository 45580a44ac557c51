#include "ui/BatchControl.h"

#include <QTimer>
#include <QWidget>
#include <system_error>
#include <thread>

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "app/MessageBoxService.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/ProductIdentity.h"
#include "convert/ConversionJob.h"
#include "convert/RemainingTime.h"
#include "ui/CAfterBatchWnd.h"
#include "convert/JobList.h"
#include "ui/CAppBaseMainWnd.h"
#include "ui/GuiMessageBoxService.h"
#include "ui/JobRows.h"
#include "ui/ShellOpenAsync.h"
#include "ui/TargetChooser.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace ui {
namespace {

void Refuse(CAppBaseMainWnd& window, const std::string& text) {
  GuiMessageBoxService::RunBox(window.GetHWND(), {text, app::Identity().productName, app::kMbOk});
}

// A refusal (or no logind) is said in the status line.
void ReportPowerActionFailure(const std::string& failure) {
  app::NotifyUser(app::FillIn(app::TextOr("after_batch_failed", "无法睡眠或关机：%1"), {failure}),
                  app::kNotifyStatusLine);
}

void RequestPowerActionAndReport(platform::PowerAction action) {
  const std::string failure = platform::RequestPowerAction(action);
  if (!failure.empty()) ReportPowerActionFailure(failure);
}

}  // namespace

BatchControl::BatchControl(CAppBaseMainWnd& window, convert::JobList& jobs, JobRows& rows, TargetChooser& target)
    : window_(window), jobs_(jobs), rows_(rows), target_(target), scheduler_(jobs) {}

BatchControl::~BatchControl() {
  // The window is closing: nothing happens to the machine behind the user's back.
  if (afterBatchBox_) afterBatchBox_->Cancel();
  if (powerRequest_.joinable()) powerRequest_.join();
}

CAfterBatchWnd* BatchControl::AfterBatchBox() const {
  return afterBatchBox_ && afterBatchBox_->IsWindow() ? afterBatchBox_.get() : nullptr;
}

void BatchControl::OfferAfterBatch(platform::PowerAction action) {
  afterBatchBox_ = std::make_unique<CAfterBatchWnd>(
      action, platform::PowerActionCountdownSeconds(), [this, action](bool goAhead) {
        if (!goAhead) return;
        // logind may take its time (with no bus, the request its limit): never on the
        // interface thread. An earlier request has long ended; joining it costs nothing.
        if (powerRequest_.joinable()) powerRequest_.join();
        try {
          powerRequest_ = std::thread(RequestPowerActionAndReport, action);
        } catch (const std::system_error&) {
          ReportPowerActionFailure("no thread");
        }
      });
  if (!afterBatchBox_->Open(&window_)) afterBatchBox_.reset();
}

void BatchControl::Bind(toolkit::CPaintManagerUI& manager) { startButton_ = manager.FindControl("btnStart"); }

void BatchControl::OnStartClicked() {
  if (running_) {
    Stop();
    return;
  }
  if (rows_.RowCount() == 0) {
    Refuse(window_, app::TextOr("message_add_files_first", "请先添加需要转换的文件!"));
    return;
  }
  // Converted jobs stay converted and failed ones wait for a retry: with nothing left, a
  // Start says so rather than starting an empty batch.
  if (jobs_.CountInState(convert::kJobWaiting) == 0) {
    window_.SetStatusText(
        NothingLeftText(jobs_.CountInState(convert::kJobConverted), jobs_.CountInState(convert::kJobFailed)));
    return;
  }
  // Without a target every output would get a name without an extension and fail.
  if (!target_.HasTarget()) {
    Refuse(window_, app::TextOr("message_choose_target_first", "请先选择输出格式!"));
    return;
  }
  const convert::BatchRequest request = convert::BatchRequest::FromSettings(target_.Selection());
  if (scheduler_.StartBatch(request)) afterBatch_ = request.afterBatch;
}

void BatchControl::Stop() {
  if (!running_) return;
  // A stopping batch ends within moments; a countdown would mislead.
  stopping_ = true;
  remaining_ = -1;
  window_.SetStatusText(app::TextOr("status_stopping", "正在停止转换……"));
  scheduler_.Cancel();
}

void BatchControl::SetStartButtonStopping(bool stopping) {
  if (!startButton_) return;
  startButton_->SetText(stopping ? app::TextOr("btnStop", "停止转换") : app::TextOr("btnStart", "开始转换"));
  startButton_->SetToolTip(stopping ? app::TextOr("btnStop_tip", "停止正在进行的转换") : app::TextOr("btnStart_tip", "点击按钮，立即开始转换文档"));
}

std::string NothingLeftText(size_t converted, size_t failed) {
  if (failed == 0) {
    return app::FillIn(app::TextOr("status_nothing_left", "没有需要转换的文件：%1 个文件都已转换完成"),
                       {std::to_string(converted)});
  }
  return app::FillIn(app::TextOr("status_nothing_left_failed", "没有需要转换的文件：%1 个已转换，%2 个转换失败（可在右键菜单中重试）"),
                     {std::to_string(converted), std::to_string(failed)});
}

std::string BatchProgressText(int converted, int total, int percentSum) {
  const int percent = total > 0 ? percentSum / total : 0;
  return app::FillIn(app::TextOr("tray_batch_progress", "已转换 %1/%2，%3%"),
                     {std::to_string(converted), std::to_string(total), std::to_string(percent)});
}

std::string BatchRemainingText(const std::string& progress, double remainingSeconds, std::time_t now) {
  if (remainingSeconds < 0) return progress;
  return app::FillIn(app::TextOr("status_batch_left", "%1 — 约剩 %2，预计 %3 完成"),
                     {progress, convert::RoughDuration(remainingSeconds), convert::FinishClock(remainingSeconds, now)});
}

void BatchControl::ShowProgress() {
  int sum = 0;
  for (const auto& [job, percent] : percents_) sum += percent;
  const std::string text =
      BatchRemainingText(BatchProgressText(converted_, rows_.RowCount(), sum), remaining_, std::time(nullptr));
  window_.SetTrayTip(text);
  if (remaining_ >= 0) window_.SetStatusText(text);
}

void BatchControl::OnBatchEstimate(double remainingSeconds) {
  // Posted: it may arrive after the batch's end or once a stop was asked for.
  if (!running_ || stopping_) return;
  remaining_ = remainingSeconds;
  ShowProgress();
}

void BatchControl::OnBatchBegin() {
  // A new batch: the machine is needed again.
  if (afterBatchBox_) {
    afterBatchBox_->Cancel();
    afterBatchBox_.reset();
  }
  running_ = true;
  percents_.clear();
  converted_ = 0;
  remaining_ = -1;
  stopping_ = false;
  ShowProgress();
  SetStartButtonStopping(true);
  if (toolkit::CControlUI* format = target_.Button()) format->SetEnabled(false);
  rows_.SetBatchRunning(true);
}

void BatchControl::OnJobBegin(convert::ConversionJob* job) {
  if (!job) return;
  rows_.MarkConverting(job);
  percents_[job] = 0;
  ShowProgress();
  // Once the status line counts down the batch, it keeps doing so.
  if (remaining_ < 0)
    window_.SetStatusText(app::FillIn(app::TextOr("status_converting_file", "正在转换：%1 ..."), {job->name}));
}

void BatchControl::OnJobProgress(convert::ConversionJob* job, int percent) {
  rows_.MarkProgress(job, percent);
  const auto started = percents_.find(job);
  if (started == percents_.end() || started->second == percent) return;
  started->second = percent;
  ShowProgress();
}

void BatchControl::OnJobEnd(convert::ConversionJob* job) {
  if (!job) return;
  rows_.MarkEnded(job);
  const convert::JobState state = job->State();
  if (state == convert::kJobConverted) ++converted_;
  // A stopped job waits again: it has not moved the batch on.
  if (state == convert::kJobWaiting) percents_.erase(job);
  else percents_[job] = 100;
  ShowProgress();
}

void BatchControl::OnBatchEnd(const convert::BatchSummary* summary) {
  running_ = false;
  remaining_ = -1;
  percents_.clear();
  window_.SetTrayTip("");
  SetStartButtonStopping(false);
  if (toolkit::CControlUI* format = target_.Button()) format->SetEnabled(true);
  rows_.SetBatchRunning(false);
  if (!summary) return;
  const std::string text = convert::SummaryText(*summary);
  window_.SetStatusText(text);
  window_.ShowBalloon(text);
  if (summary->converted > 0) OpenInBackground(app::Settings().savepath.textValue);
  // A stop is the user at the machine: nothing goes down after it.
  const platform::PowerAction action = afterBatch_;
  afterBatch_ = platform::PowerAction::kNothing;
  if (action != platform::PowerAction::kNothing && !summary->cutShort && summary->stopped == 0) {
    // After this message: the batch's thread waits for its handler and is done then.
    QTimer::singleShot(0, window_.GetHWND(), [this, action] { OfferAfterBatch(action); });
  }
}

}  // namespace ui
