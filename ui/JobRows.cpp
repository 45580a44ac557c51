#include "ui/JobRows.h"

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/ProductIdentity.h"
#include "convert/FailureReason.h"
#include "convert/FileImport.h"
#include "convert/MediaProbe.h"
#include "convert/ProfileCatalogue.h"
#include "ui/CAppBaseMainWnd.h"
#include "ui/FileDialogs.h"
#include "ui/GuiMessageBoxService.h"
#include "ui/LanguagePass.h"
#include "ui/PreviewImages.h"
#include "ui/ShellOpenAsync.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CDialogBuilder.h"
#include "ui/toolkit/CLabelUI.h"
#include "ui/toolkit/CListContainerElementUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

#include <algorithm>

namespace ui {
namespace {

constexpr uint32_t kWaitingColor = 0xFF8D9095u;
constexpr uint32_t kConvertingColor = 0xFFD66603u;
// Brighter than the classic dark green, which the dark rows all but swallow.
constexpr uint32_t kConvertedColor = 0xFF3DC25Au;
constexpr uint32_t kFailedColor = 0xFFE23B3Bu;
constexpr const char* kUnknownDuration = "--:--:--";
// The preview of a file with sound only; the box is the skin's preview box.
constexpr const char* kAudioPreview = "file='preview_audio.png'";

void SetTextOf(toolkit::CControlUI* row, const char* name, const std::string& text) {
  if (!row) return;
  if (toolkit::CControlUI* control = row->FindControlByName(name)) control->SetText(text);
}

}  // namespace

JobRows::~JobRows() {
  // The toolkit's picture cache outlives the rows: forget what they showed.
  for (const auto& job : jobs_.Snapshot()) PreviewImages::Drop(*job);
}

void JobRows::Bind(toolkit::CPaintManagerUI& manager) {
  manager_ = &manager;
  list_ = dynamic_cast<toolkit::CListUI*>(manager.FindControl("lstFile"));
  guide_ = manager.FindControl("centerGuide");
  addButton_ = manager.FindControl("btnAddFile");
  addCenterButton_ = manager.FindControl("btnAddFileCenter");
  removeButton_ = manager.FindControl("btnDel");
  clearButton_ = manager.FindControl("btnClear");
  ShowListOrGuide();
}

void JobRows::PickAndImport() { Import(PickFiles(window_.GetHWND())); }

void JobRows::Import(std::vector<std::string> paths) { jobs_.ImportPaths(std::move(paths)); }

void JobRows::SetImportButtonsEnabled(bool enabled) {
  for (toolkit::CControlUI* button : {addButton_, addCenterButton_, removeButton_, clearButton_})
    if (button) button->SetEnabled(enabled);
}

void JobRows::OnImportBegin() {
  ++importsRunning_;
  SetImportButtonsEnabled(false);
  jobs_.ResetImportCount();
  window_.SetStatusText(app::TextOr("status_loading_files", "正在加载文件，请稍等……"));
}

void JobRows::OnImportEnd(int added) {
  if (importsRunning_ > 0) --importsRunning_;
  // With two imports at once the buttons come back when the last one ends.
  if (importsRunning_ == 0) SetImportButtonsEnabled(true);
  if (added > 0) window_.SetStatusText(app::FillIn(app::TextOr("status_imported_files", "共导入 %1 个文件"), {std::to_string(added)}));
  else window_.SetStatusText(app::TextOr("status_nothing_imported", "未导入任何文件，请重新选择文件"));
}

void JobRows::OnJobAdded(convert::ConversionJob* job) {
  if (!job || !list_ || !manager_ || !jobs_.Contains(job)) return;
  toolkit::CDialogBuilder builder;
  // The row layout is read from the package once; a folder of thousands of files would
  // otherwise unpack it once per row.
  if (rowLayout_.empty()) toolkit::CPaintManagerUI::LoadResource("item.xml", rowLayout_);
  toolkit::CControlUI* row = rowLayout_.empty() ? nullptr : builder.CreateFromText(rowLayout_, nullptr, manager_);
  if (!row) return;
  ApplyLanguagePass(row);
  SetTextOf(row, "lblName", job->name);
  SetTextOf(row, "lblSrcType", job->sourceType);
  SetTextOf(row, "lblSrcSize", convert::FormatSize(job->size));
  SetTextOf(row, "lblSrcReslution", "");
  SetTextOf(row, "lblSrcTime", "");
  SetTextOf(row, "lblDstTime", "");
  FillTarget(row, *job, selection_);
  if (toolkit::CControlUI* progress = row->FindControlByName("lblProgress")) progress->SetTag(convert::kJobWaiting);
  row->SetTag(reinterpret_cast<uintptr_t>(job));
  job->rowData = row;
  list_->InsertItem(list_->GetCount(), row, kJobRowHeight);
  jobs_.StartProbe(job);
  ShowListOrGuide();
}

void JobRows::OnProbeEnded(convert::ConversionJob* job) {
  // A job removed while its probe ran is not listed any more; its row is gone.
  if (!job || !jobs_.Contains(job)) return;
  toolkit::CControlUI* row = RowOf(job);
  if (!row) return;
  const std::string problem = job->ProbeProblem();
  // A file without streams keeps the default duration for the script, but the row must
  // not show it as if it had been measured.
  const std::string duration = problem.empty() ? job->Duration() : kUnknownDuration;
  SetTextOf(row, "lblSrcTime", duration);
  SetTextOf(row, "lblDstTime", duration);
  if (toolkit::CControlUI* size = row->FindControlByName("lblSrcReslution")) {
    size->SetText(problem.empty() ? job->Resolution() : app::TextOr("row_not_media", "不是媒体文件"));
    size->SetToolTip(problem);
  }
  FillTarget(row, *job, TargetOf(*job));
  auto* preview = dynamic_cast<toolkit::CButtonUI*>(row->FindControlByName("btnPreview"));
  if (!PreviewImages::Show(*job, preview) && preview && problem.empty() && job->Resolution().empty())
    preview->SetForeImage(kAudioPreview);
}

const convert::EncParamInfo& JobRows::TargetOf(const convert::ConversionJob& job) const {
  const auto ran = ranWith_.find(&job);
  return ran != ranWith_.end() ? ran->second : selection_;
}

std::string JobRows::TargetSizeText(const convert::ConversionJob& job, const convert::EncParamInfo& profile) {
  if (profile.tab == convert::kAudioTab)
    return profile.resolution.empty() ? app::TextOr("row_same_as_source", "同原文件") : profile.resolution;
  // A source without pictures gets no frame.
  if (job.Probed() && job.ProbeProblem().empty() && job.Resolution().empty()) return {};
  if (profile.resolution.empty()) return app::TextOr("row_same_as_source", "同原文件");
  // A portrait source fitted into a landscape frame is not that frame.
  const std::string fitted = convert::FitIntoFrame(job.Resolution(), profile.resolution);
  return fitted.empty() ? profile.resolution : fitted;
}

void JobRows::FillTarget(toolkit::CControlUI* row, const convert::ConversionJob& job,
                         const convert::EncParamInfo& profile) {
  SetTextOf(row, "lblDstType", profile.categoryTitle);
  SetTextOf(row, "lblDstResChannel", profile.tab == convert::kAudioTab ? app::TextOr("row_channels", "声    道: ")
                                                                      : app::TextOr("row_resolution", "分辨率: "));
  SetTextOf(row, "lblDstReslution", TargetSizeText(job, profile));
}

void JobRows::ApplySelection(const convert::EncParamInfo& profile) {
  for (const auto& job : jobs_.Snapshot()) {
    toolkit::CControlUI* row = RowOf(job.get());
    // A row that ran keeps the target it ran with.
    if (row && !ranWith_.count(job.get())) FillTarget(row, *job, profile);
  }
}

toolkit::CControlUI* JobRows::RowOf(const convert::ConversionJob* job) const {
  return job ? static_cast<toolkit::CControlUI*>(job->rowData) : nullptr;
}

convert::ConversionJob* JobRows::JobOfControl(toolkit::CControlUI* control) const {
  for (toolkit::CControlUI* at = control; at; at = at->GetParent()) {
    auto* row = dynamic_cast<toolkit::CListContainerElementUI*>(at);
    if (row && row->GetOwner() == list_) {
      auto* job = reinterpret_cast<convert::ConversionJob*>(row->GetTag());
      return jobs_.Contains(job) ? job : nullptr;
    }
  }
  return nullptr;
}

void JobRows::ForgetRow(convert::ConversionJob* job) {
  ranWith_.erase(job);
  PreviewImages::Drop(*job);
  job->rowData = nullptr;
}

void JobRows::RemoveSelected() {
  if (!list_) return;
  const int selected = list_->GetCurSel();
  if (selected < 0) return;
  toolkit::CControlUI* row = list_->GetItemAt(selected);
  auto* job = row ? reinterpret_cast<convert::ConversionJob*>(row->GetTag()) : nullptr;
  if (job) {
    ForgetRow(job);
    jobs_.Remove(job);
  }
  list_->RemoveAt(selected);
  ShowListOrGuide();
  ShowRowCount();
}

void JobRows::Clear() {
  // More rows than the list shows at once were not all looked at: ask before they go.
  if (RowCount() > RowsOnScreen()) {
    const std::string question =
        app::FillIn(app::TextOr("message_clear_list", "要从列表中移除全部 %1 个文件吗？(电脑上的文件不会被删除)"),
                    {std::to_string(RowCount())});
    if (window_.ShowMessage(question, kMessageQuestion) != app::kIdYes) return;
  }
  for (const auto& job : jobs_.Snapshot()) ForgetRow(job.get());
  jobs_.Clear();
  if (list_) list_->RemoveAll();
  ShowListOrGuide();
  ShowRowCount();
}

int JobRows::RowsOnScreen() const {
  const int height = list_ ? list_->GetPos().GetHeight() : 0;
  return std::max(1, height / kJobRowHeight);
}

void JobRows::ShowRowCount() {
  window_.SetStatusText(app::FillIn(app::TextOr("status_files_listed", "列表中共有 %1 个文件"), {std::to_string(RowCount())}));
}

int JobRows::RowCount() const { return list_ ? list_->GetCount() : 0; }

void JobRows::ShowListOrGuide() {
  const bool rows = RowCount() > 0;
  if (list_ && list_->IsVisible() != rows) list_->SetVisible(rows);
  if (guide_ && guide_->IsVisible() == rows) guide_->SetVisible(!rows);
}

void JobRows::SetProgressLabel(convert::ConversionJob* job, const std::string& text, const std::string& tip,
                               uint32_t color, int tag) {
  toolkit::CControlUI* row = RowOf(job);
  if (!row) return;
  auto* label = dynamic_cast<toolkit::CLabelUI*>(row->FindControlByName("lblProgress"));
  if (!label) return;
  label->SetText(text);
  label->SetToolTip(tip);
  label->SetTextColor(color);
  label->SetTag(static_cast<uintptr_t>(tag));
}

void JobRows::MarkConverting(convert::ConversionJob* job) {
  if (!jobs_.Contains(job)) return;
  // The chooser is locked while a batch runs: the selection now is the job's target.
  ranWith_[job] = selection_;
  SetProgressLabel(job, app::TextOr("row_converting", "正在转换..."), app::TextOr("row_converting_tip", "正在转换，请稍后"),
                   kConvertingColor, convert::kJobConverting);
}

void JobRows::MarkProgress(convert::ConversionJob* job, int percent) {
  // Progress is posted and may arrive after the job was removed or has ended.
  if (!jobs_.Contains(job) || job->State() != convert::kJobConverting) return;
  toolkit::CControlUI* row = RowOf(job);
  toolkit::CControlUI* label = row ? row->FindControlByName("lblProgress") : nullptr;
  if (label && label->GetTag() == convert::kJobConverting) label->SetText(std::to_string(percent) + "%");
}

void JobRows::MarkEnded(convert::ConversionJob* job) {
  if (!jobs_.Contains(job)) return;
  switch (job->State()) {
    case convert::kJobConverted:
      SetProgressLabel(job, app::TextOr("row_converted", "转换完成"), app::TextOr("row_converted_tip", "转换完成，点击打开目录"),
                       kConvertedColor, convert::kJobConverted);
      break;
    case convert::kJobFailed: {
      std::string reason = convert::FailureReason(job->ErrorText());
      if (reason.empty()) reason = app::FillIn(app::TextOr("row_failed_status", "转换器退出状态 %1"), {std::to_string(job->ExitStatus())});
      SetProgressLabel(job, app::TextOr("row_failed", "转换失败"), app::TextOr("row_failed_tip", "转换失败：") + reason, kFailedColor,
                       convert::kJobFailed);
      break;
    }
    default:  // stopped: back to waiting for the next batch, which converts to the selection then
      ranWith_.erase(job);
      SetProgressLabel(job, app::TextOr("lblProgress", "等待转换"), std::string(), kWaitingColor, convert::kJobWaiting);
      break;
  }
}

void JobRows::SetBatchRunning(bool running) {
  if (removeButton_) removeButton_->SetVisible(!running);
  if (clearButton_) clearButton_->SetVisible(!running);
}

bool JobRows::HandleRowClick(toolkit::TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetName() != "lblProgress") return false;
  convert::ConversionJob* job = JobOfControl(msg.pSender);
  switch (static_cast<int>(msg.pSender->GetTag())) {
    case convert::kJobConverted:
      OpenInBackground(app::Settings().savepath.textValue);
      break;
    case convert::kJobConverting:
      app::NotifyUser(app::TextOr("status_still_converting", "正在转换中，请稍候……"), app::kNotifyStatusLine);
      break;
    case convert::kJobFailed:
      if (job) {
        std::string reason = convert::FailureReason(job->ErrorText(), 8);
        if (reason.empty()) reason = app::FillIn(app::TextOr("row_failed_status", "转换器退出状态 %1"), {std::to_string(job->ExitStatus())});
        const MessageBoxRequest box{job->name + "\n\n" + reason, app::Identity().productName,
                                    app::kMbIconError | app::kMbOk};
        GuiMessageBoxService::RunBox(window_.GetHWND(), box);
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace ui
