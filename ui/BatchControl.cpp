#include "ui/BatchControl.h"

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "app/MessageBoxService.h"
#include "app/ProductIdentity.h"
#include "convert/ConversionJob.h"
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

}  // namespace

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
  scheduler_.StartBatch(convert::BatchRequest::FromSettings(target_.Selection()));
}

void BatchControl::Stop() {
  if (!running_) return;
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

void BatchControl::ShowProgress() {
  int sum = 0;
  for (const auto& [job, percent] : percents_) sum += percent;
  window_.SetTrayTip(BatchProgressText(converted_, rows_.RowCount(), sum));
}

void BatchControl::OnBatchBegin() {
  running_ = true;
  percents_.clear();
  converted_ = 0;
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
}

}  // namespace ui
