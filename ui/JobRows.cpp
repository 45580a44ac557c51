#include "ui/JobRows.h"

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/ProductIdentity.h"
#include "convert/FileImport.h"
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

namespace ui {
namespace {

constexpr uint32_t kWaitingColor = 0xFF8D9095u;
constexpr uint32_t kConvertingColor = 0xFFD66603u;
// Brighter than the classic dark green, which the dark rows all but swallow.
constexpr uint32_t kConvertedColor = 0xFF3DC25Au;
constexpr uint32_t kFailedColor = 0xFFE23B3Bu;

void SetTextOf(toolkit::CControlUI* row, const char* name, const std::string& text) {
  if (!row) return;
  if (toolkit::CControlUI* control = row->FindControlByName(name)) control->SetText(text);
}

}  // namespace

std::string FailureReason(const std::string& errorText, size_t maxLines) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= errorText.size()) {
    size_t end = errorText.find('\n', start);
    if (end == std::string::npos) end = errorText.size();
    std::string line = errorText.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  std::string reason;
  const size_t first = lines.size() > maxLines ? lines.size() - maxLines : 0;
  for (size_t i = first; i < lines.size(); ++i) {
    if (!reason.empty()) reason += "\n";
    reason += lines[i];
  }
  return reason;
}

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
  FillTarget(row, selection_);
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
  SetTextOf(row, "lblSrcTime", job->Duration());
  SetTextOf(row, "lblDstTime", job->Duration());
  SetTextOf(row, "lblSrcReslution", job->Resolution());
  PreviewImages::Show(*job, dynamic_cast<toolkit::CButtonUI*>(row->FindControlByName("btnPreview")));
}

void JobRows::FillTarget(toolkit::CControlUI* row, const convert::EncParamInfo& profile) {
  SetTextOf(row, "lblDstType", profile.categoryTitle);
  SetTextOf(row, "lblDstReslution",
            profile.resolution.empty() ? app::TextOr("row_same_as_source", "同原文件") : profile.resolution);
}

void JobRows::ApplySelection(const convert::EncParamInfo& profile) {
  const std::string caption =
      profile.tab == 1 ? app::TextOr("row_channels", "声    道: ") : app::TextOr("row_resolution", "分辨率: ");
  for (const auto& job : jobs_.Snapshot()) {
    toolkit::CControlUI* row = RowOf(job.get());
    if (!row) continue;
    FillTarget(row, profile);
    SetTextOf(row, "lblDstResChannel", caption);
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
}

void JobRows::Clear() {
  for (const auto& job : jobs_.Snapshot()) ForgetRow(job.get());
  jobs_.Clear();
  if (list_) list_->RemoveAll();
  ShowListOrGuide();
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
      std::string reason = FailureReason(job->ErrorText());
      if (reason.empty()) reason = app::FillIn(app::TextOr("row_failed_status", "转换器退出状态 %1"), {std::to_string(job->ExitStatus())});
      SetProgressLabel(job, app::TextOr("row_failed", "转换失败"), app::TextOr("row_failed_tip", "转换失败：") + reason, kFailedColor,
                       convert::kJobFailed);
      break;
    }
    default:  // stopped: back to waiting for the next batch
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
        std::string reason = FailureReason(job->ErrorText(), 8);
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
