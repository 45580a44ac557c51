#pragma once
// The file list of the main window: one row per listed job. A row is light (the list
// element alone) until it comes near the view; then its controls are built from
// "item.xml" and filled from the job, and once it is far from the view again they go,
// preview included. The list so costs what is on screen, however many files it holds.
// Also the imports that feed it (add buttons, drops, the command line; their jobs arrive
// in batches, once a frame), and the remove and clear buttons.
#include <QTimer>
#include <chrono>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "convert/ConversionJob.h"
#include "convert/EncParamInfo.h"
#include "convert/JobList.h"

namespace toolkit {
class CButtonUI;
class CControlUI;
class CListContainerElementUI;
class CListUI;
class CPaintManagerUI;
struct TNotifyUI;
}  // namespace toolkit

namespace ui {

class CAppBaseMainWnd;
class ImportHandOver;

// Row height in the list; the layout's 90 plus a gap between rows.
inline constexpr int kJobRowHeight = 100;

class JobRows {
 public:
  JobRows(CAppBaseMainWnd& window, convert::JobList& jobs, ImportHandOver& imports,
          const convert::EncParamInfo& selection);
  ~JobRows();

  void Bind(toolkit::CPaintManagerUI& manager);

  // Imports.
  void PickAndImport();
  // unheldNames: dropped names the code page cannot hold (with "?" where it failed); they
  // are logged and counted on the status line when this import ends.
  void Import(std::vector<std::string> paths, const std::vector<std::string>& unheldNames = {});
  // The hand-over has queued import messages: they are taken at most once a frame.
  void OnImportsArrived();
  void OnImportBegin();
  void OnImportEnd(int added);
  int ImportsRunning() const { return importsRunning_; }

  // Rows of jobs kept from the last run (already listed in the job list); their probes
  // run again as for imported ones.
  void AddKeptRows(const std::vector<std::shared_ptr<convert::ConversionJob>>& jobs);
  // The jobs of the selected rows, top to bottom.
  std::vector<convert::ConversionJob*> SelectedJobs() const;
  // The job's state or target changed outside a batch (the row menu): its row shows it.
  void RefreshRow(convert::ConversionJob* job);

  // Rows.
  void OnProbeEnded(convert::ConversionJob* job);
  void ApplySelection(const convert::EncParamInfo& profile);
  // Every selected row (one, or several picked with Ctrl, Shift or Ctrl+A).
  void RemoveSelected();
  void SelectAll();
  void Clear();
  int RowCount() const;
  toolkit::CListUI* List() const { return list_; }
  // The row's controls, built now if the row is light; null past the end.
  toolkit::CControlUI* RowControl(int index);
  // Rows whose controls are built (for the memory they hold).
  size_t FilledRowCount() const { return filled_.size(); }

  // The batch's marks on a row.
  void MarkConverting(convert::ConversionJob* job);
  void MarkProgress(convert::ConversionJob* job, int percent);
  void MarkEnded(convert::ConversionJob* job);
  // Hides the remove and clear buttons while a batch runs.
  void SetBatchRunning(bool running);

  // A click on a row's progress label; false when the sender is no such label.
  bool HandleRowClick(toolkit::TNotifyUI& msg);

 private:
  void TakeImports();
  void AddRow(convert::ConversionJob* job);
  // The layout is about to show rows [first, last): they get their controls; rows far
  // from them lose theirs.
  void OnRowsInView(int first, int last);
  void Fill(toolkit::CListContainerElementUI* row);
  void Empty(toolkit::CListContainerElementUI* row);
  bool Filled(toolkit::CControlUI* row) const;
  // The job's row when its controls are built; null otherwise.
  toolkit::CControlUI* FilledRowOf(const convert::ConversionJob* job) const;
  convert::ConversionJob* JobOfControl(toolkit::CControlUI* control) const;
  // The job of the list's row at an index; null past the end.
  convert::ConversionJob* JobAt(int index) const;
  // Tells a screen reader that the job's row has a new state or percentage.
  void AnnounceRowOf(const convert::ConversionJob* job);
  // The target a row shows: the one its job was started with, else the current selection.
  convert::EncParamInfo TargetOf(const convert::ConversionJob& job) const;
  int PercentOf(const convert::ConversionJob& job) const;
  void ForgetRow(convert::ConversionJob* job, toolkit::CControlUI* row);
  void ShowListOrGuide();
  void ReturnFreedMemory();
  // How many whole rows the list shows at its present size (at least one).
  int RowsOnScreen() const;
  void ShowRowCount();
  void SetImportButtonsEnabled(bool enabled);

  CAppBaseMainWnd& window_;
  convert::JobList& jobs_;
  ImportHandOver& imports_;
  const convert::EncParamInfo& selection_;
  toolkit::CPaintManagerUI* manager_ = nullptr;
  toolkit::CListUI* list_ = nullptr;
  toolkit::CControlUI* guide_ = nullptr;
  toolkit::CControlUI* addButton_ = nullptr;
  toolkit::CControlUI* addCenterButton_ = nullptr;
  toolkit::CControlUI* removeButton_ = nullptr;
  toolkit::CControlUI* clearButton_ = nullptr;
  int importsRunning_ = 0;
  int unheldNames_ = 0;  // not yet reported on the status line
  std::string rowLayout_;
  // Rows with their controls built.
  std::unordered_set<toolkit::CListContainerElementUI*> filled_;
  // Converting jobs' last percentage.
  std::unordered_map<const convert::ConversionJob*, int> percents_;
  QTimer takeTimer_;
  std::chrono::steady_clock::time_point lastTake_{};
};

}  // namespace ui
