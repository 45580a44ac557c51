#include "ui/JobRows.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "app/Log.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/ProductIdentity.h"
#include "ui/CAppBaseMainWnd.h"
#include "ui/FileDialogs.h"
#include "ui/GuiMessageBoxService.h"
#include "ui/ImportHandOver.h"
#include "ui/JobRowView.h"
#include "ui/LanguagePass.h"
#include "ui/PreviewImages.h"
#include "ui/ShellOpenAsync.h"
#include "ui/toolkit/CDialogBuilder.h"
#include "ui/toolkit/CListContainerElementUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace ui {
namespace {

// One frame: imports are taken into the list at most this often.
constexpr std::chrono::milliseconds kFrame{16};
// Rows this far before and after the view keep (or get) their controls, so a wheel step
// finds its next rows ready and a short list is built whole.
constexpr int kFilledMargin = 16;

}  // namespace

JobRows::JobRows(CAppBaseMainWnd& window, convert::JobList& jobs, ImportHandOver& imports,
                 const convert::EncParamInfo& selection)
    : window_(window), jobs_(jobs), imports_(imports), selection_(selection) {
  takeTimer_.setSingleShot(true);
  QObject::connect(&takeTimer_, &QTimer::timeout, [this] { TakeImports(); });
}

JobRows::~JobRows() {
  if (list_) {
    list_->GetList()->SetRowsInViewHandler(nullptr);
    list_->SetAccessibleRows({});
  }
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
  if (list_) {
    list_->GetList()->SetRowsInViewHandler([this](int first, int last) { OnRowsInView(first, last); });
    // A screen reader meets every job, not only the rows whose controls are built.
    toolkit::AccessibleRowSource rows;
    rows.count = [this] { return list_->GetCount(); };
    rows.name = [this](int index) {
      const convert::ConversionJob* job = JobAt(index);
      return job ? job->name : std::string();
    };
    rows.description = [this](int index) {
      const convert::ConversionJob* job = JobAt(index);
      return job ? JobRowView::StateText(*job) : std::string();
    };
    rows.percent = [this](int index) {
      const convert::ConversionJob* job = JobAt(index);
      return job && job->State() == convert::kJobConverting ? PercentOf(*job) : -1;
    };
    list_->SetAccessibleRows(std::move(rows));
  }
  ShowListOrGuide();
}

void JobRows::PickAndImport() { Import(PickFiles(window_.GetHWND())); }

void JobRows::Import(std::vector<std::string> paths, const std::vector<std::string>& unheldNames) {
  for (const std::string& name : unheldNames)
    app::WriteLog("import: not imported, the code page cannot hold the name \"" + name + "\"");
  unheldNames_ += static_cast<int>(unheldNames.size());
  jobs_.ImportPaths(std::move(paths));
}

void JobRows::OnImportsArrived() {
  const auto sinceLast = std::chrono::steady_clock::now() - lastTake_;
  if (sinceLast >= kFrame) {
    TakeImports();
  } else if (!takeTimer_.isActive()) {
    takeTimer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(kFrame - sinceLast) + std::chrono::milliseconds(1));
  }
}

void JobRows::TakeImports() {
  lastTake_ = std::chrono::steady_clock::now();
  for (ImportHandOver::Item& item : imports_.Take()) {
    switch (item.message) {
      case app::kMsgImportBegin:
        OnImportBegin();
        break;
      case app::kMsgJobAdded:
        AddRow(item.job.get());
        break;
      case app::kMsgStatusText:
        window_.SetStatusText(item.text);
        break;
      case app::kMsgImportEnd:
        OnImportEnd(static_cast<int>(item.value));
        break;
      default:
        break;
    }
  }
  ShowListOrGuide();
}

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
  std::string status = added > 0
                           ? app::FillIn(app::TextOr("status_imported_files", "共导入 %1 个文件"), {std::to_string(added)})
                           : app::TextOr("status_nothing_imported", "未导入任何文件，请重新选择文件");
  if (unheldNames_ > 0) {
    status += app::FillIn(app::TextOr("status_names_not_held", "（%1 个文件的名称含有当前编码无法表示的字符，未能导入，详见日志）"),
                          {std::to_string(unheldNames_)});
    unheldNames_ = 0;
  }
  window_.SetStatusText(status);
}

void JobRows::AddRow(convert::ConversionJob* job) {
  // A job removed (or the list cleared) before its row was made is not listed any more.
  if (!job || !list_ || !manager_ || !jobs_.Contains(job)) return;
  // A light row: the element alone, tagged with its job. Its controls come with the view.
  auto* row = new toolkit::CListContainerElementUI();
  row->SetTag(reinterpret_cast<uintptr_t>(job));
  // A right click on the row asks for its menu.
  row->SetContextMenuUsed(true);
  job->rowData = row;
  list_->InsertItem(list_->GetCount(), row, kJobRowHeight);
  jobs_.StartProbe(job);
}

void JobRows::AddKeptRows(const std::vector<std::shared_ptr<convert::ConversionJob>>& jobs) {
  for (const auto& job : jobs) AddRow(job.get());
  ShowListOrGuide();
}

std::vector<convert::ConversionJob*> JobRows::SelectedJobs() const {
  std::vector<convert::ConversionJob*> selected;
  if (!list_) return selected;
  for (int index : list_->GetSelectedIndexes())
    if (convert::ConversionJob* job = JobAt(index)) selected.push_back(job);
  return selected;
}

void JobRows::RefreshRow(convert::ConversionJob* job) {
  if (!jobs_.Contains(job)) return;
  percents_.erase(job);
  if (toolkit::CControlUI* row = FilledRowOf(job)) {
    JobRowView::FillProgress(row, *job, -1);
    JobRowView::FillTarget(row, *job, TargetOf(*job));
  }
  AnnounceRowOf(job);
}

void JobRows::OnRowsInView(int first, int last) {
  if (!list_) return;
  const int count = list_->GetCount();
  const int from = std::max(0, first - kFilledMargin);
  const int to = std::min(count, last + kFilledMargin);
  for (int i = from; i < to; ++i) {
    auto* row = dynamic_cast<toolkit::CListContainerElementUI*>(list_->GetItemAt(i));
    if (row && !filled_.count(row)) Fill(row);
  }
  // Rows far from the view give their controls and pictures back. Rows between the
  // filled band and twice its margin keep theirs, so a few wheel steps back and forth do
  // not build and drop the same rows over and over.
  const int keepFrom = first - 2 * kFilledMargin;
  const int keepTo = last + 2 * kFilledMargin;
  std::vector<toolkit::CListContainerElementUI*> far;
  for (toolkit::CListContainerElementUI* row : filled_) {
    const int index = row->GetIndex();
    if (index < keepFrom || index >= keepTo) far.push_back(row);
  }
  for (toolkit::CListContainerElementUI* row : far) Empty(row);
}

void JobRows::Fill(toolkit::CListContainerElementUI* row) {
  auto* job = reinterpret_cast<convert::ConversionJob*>(row->GetTag());
  if (!job) return;
  // The row layout is read from the package once; a folder of thousands of files would
  // otherwise unpack it once per row.
  if (rowLayout_.empty()) toolkit::CPaintManagerUI::LoadResource("item.xml", rowLayout_);
  toolkit::CDialogBuilder builder;
  toolkit::CControlUI* built = rowLayout_.empty() ? nullptr : builder.CreateFromText(rowLayout_, nullptr, manager_);
  auto* layout = dynamic_cast<toolkit::CListContainerElementUI*>(built);
  if (!layout) {
    delete built;
    return;
  }
  // The layout's row lends the light row its padding and its controls.
  row->SetInset(layout->GetInset());
  while (layout->GetCount() > 0) {
    toolkit::CControlUI* child = layout->GetItemAt(0);
    layout->Remove(child, /*doNotDestroy=*/true);
    row->Add(child);
  }
  delete layout;
  filled_.insert(row);
  ApplyLanguagePass(row);
  JobRowView::FillSource(row, *job);
  JobRowView::FillTarget(row, *job, TargetOf(*job));
  JobRowView::FillProgress(row, *job, PercentOf(*job));
}

void JobRows::Empty(toolkit::CListContainerElementUI* row) {
  filled_.erase(row);
  if (auto* job = reinterpret_cast<convert::ConversionJob*>(row->GetTag())) PreviewImages::Drop(*job);
  row->RemoveAll();
}

bool JobRows::Filled(toolkit::CControlUI* row) const {
  auto* element = dynamic_cast<toolkit::CListContainerElementUI*>(row);
  return element && filled_.count(element) > 0;
}

toolkit::CControlUI* JobRows::RowControl(int index) {
  auto* row = list_ ? dynamic_cast<toolkit::CListContainerElementUI*>(list_->GetItemAt(index)) : nullptr;
  if (row && !filled_.count(row)) Fill(row);
  return row;
}

toolkit::CControlUI* JobRows::FilledRowOf(const convert::ConversionJob* job) const {
  auto* row = job ? static_cast<toolkit::CControlUI*>(job->rowData) : nullptr;
  return row && Filled(row) ? row : nullptr;
}

void JobRows::OnProbeEnded(convert::ConversionJob* job) {
  // A job removed while its probe ran is not listed any more; its row is gone.
  if (!job || !jobs_.Contains(job)) return;
  if (toolkit::CControlUI* row = FilledRowOf(job)) {
    JobRowView::FillSource(row, *job);
    JobRowView::FillTarget(row, *job, TargetOf(*job));
  }
}

convert::EncParamInfo JobRows::TargetOf(const convert::ConversionJob& job) const {
  const std::optional<convert::JobStart> start = job.StartedWith();
  return start ? start->target : selection_;
}

int JobRows::PercentOf(const convert::ConversionJob& job) const {
  const auto known = percents_.find(&job);
  return known != percents_.end() ? known->second : -1;
}

void JobRows::ApplySelection(const convert::EncParamInfo& profile) {
  // Light rows take the selection when they are filled; only built rows need it now.
  for (toolkit::CListContainerElementUI* row : filled_) {
    auto* job = reinterpret_cast<convert::ConversionJob*>(row->GetTag());
    // A row that ran keeps the target it was started with.
    if (job && !job->StartedWith()) JobRowView::FillTarget(row, *job, profile);
  }
}

convert::ConversionJob* JobRows::JobAt(int index) const {
  toolkit::CControlUI* row = list_ ? list_->GetItemAt(index) : nullptr;
  auto* job = row ? reinterpret_cast<convert::ConversionJob*>(row->GetTag()) : nullptr;
  return jobs_.Contains(job) ? job : nullptr;
}

void JobRows::AnnounceRowOf(const convert::ConversionJob* job) {
  if (!list_ || !job) return;
  if (auto* row = static_cast<toolkit::CControlUI*>(job->rowData)) list_->NotifyAccessibleRowChanged(list_->GetItemIndex(row));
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

void JobRows::ForgetRow(convert::ConversionJob* job, toolkit::CControlUI* row) {
  filled_.erase(dynamic_cast<toolkit::CListContainerElementUI*>(row));
  if (!job) return;
  percents_.erase(job);
  PreviewImages::Drop(*job);
  job->rowData = nullptr;
}

void JobRows::RemoveSelected() {
  if (!list_) return;
  const std::vector<int> selected = list_->GetSelectedIndexes();
  if (selected.empty()) return;
  // From the bottom up, so the indexes still to go stay where they are.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    toolkit::CControlUI* row = list_->GetItemAt(*it);
    auto* job = row ? reinterpret_cast<convert::ConversionJob*>(row->GetTag()) : nullptr;
    ForgetRow(job, row);
    if (job) jobs_.Remove(job);
    list_->RemoveAt(*it);
  }
  ShowListOrGuide();
  ShowRowCount();
}

void JobRows::SelectAll() {
  if (list_ && list_->IsVisible()) list_->SelectAllItems();
}

void JobRows::Clear() {
  // More rows than the list shows at once were not all looked at: ask before they go.
  if (RowCount() > RowsOnScreen()) {
    const std::string question =
        app::FillIn(app::TextOr("message_clear_list", "要从列表中移除全部 %1 个文件吗？(电脑上的文件不会被删除)"),
                    {std::to_string(RowCount())});
    if (window_.ShowMessage(question, kMessageQuestion) != app::kIdYes) return;
  }
  for (const auto& job : jobs_.Snapshot()) PreviewImages::Drop(*job);
  filled_.clear();
  percents_.clear();
  jobs_.Clear();
  if (list_) list_->RemoveAll();
  ShowListOrGuide();
  ShowRowCount();
  ReturnFreedMemory();
}

void JobRows::ReturnFreedMemory() {
#if defined(__GLIBC__)
  // A long list is tens of thousands of small blocks, freed now but kept by glibc's heap
  // (the top of the heap or an arena stays pinned by one live block); give the pages back
  // so a cleared list stops costing memory.
  malloc_trim(0);
#endif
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

// A job that starts or ends shows what a changed job shows: its state and its target.
void JobRows::MarkConverting(convert::ConversionJob* job) { RefreshRow(job); }

void JobRows::MarkProgress(convert::ConversionJob* job, int percent) {
  // Progress is posted and may arrive after the job was removed or has ended.
  if (!jobs_.Contains(job) || job->State() != convert::kJobConverting) return;
  percents_[job] = percent;
  if (toolkit::CControlUI* row = FilledRowOf(job)) JobRowView::ShowPercent(row, percent, job->RemainingSeconds());
  AnnounceRowOf(job);
}

void JobRows::MarkEnded(convert::ConversionJob* job) { RefreshRow(job); }

void JobRows::SetBatchRunning(bool running) {
  if (removeButton_) removeButton_->SetVisible(!running);
  if (clearButton_) clearButton_->SetVisible(!running);
}

bool JobRows::HandleRowClick(toolkit::TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetName() != "lblProgress") return false;
  convert::ConversionJob* job = JobOfControl(msg.pSender);
  switch (static_cast<int>(msg.pSender->GetTag())) {
    case convert::kJobConverted: {
      // The folder the job converted into, which need not be today's output folder.
      const std::optional<convert::JobStart> start = job ? job->StartedWith() : std::nullopt;
      OpenInBackground(start && !start->outputFolder.empty() ? start->outputFolder : app::Settings().savepath.textValue);
      break;
    }
    case convert::kJobConverting:
      app::NotifyUser(app::TextOr("status_still_converting", "正在转换中，请稍候……"), app::kNotifyStatusLine);
      break;
    case convert::kJobFailed:
      if (job) {
        const MessageBoxRequest box{job->name + "\n\n" + JobRowView::FailureText(*job, 8), app::Identity().productName,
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
