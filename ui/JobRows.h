#pragma once
// The file list of the main window: one row per listed job, built from "item.xml" when
// the job is added, filled in as its probe ends, retargeted when the target changes, and
// marked as the batch goes. Also the imports that feed it (add buttons, drops, the
// command line) and the remove and clear buttons.
#include <string>
#include <unordered_map>
#include <vector>

#include "convert/ConversionJob.h"
#include "convert/EncParamInfo.h"
#include "convert/JobList.h"

namespace toolkit {
class CButtonUI;
class CControlUI;
class CListUI;
class CPaintManagerUI;
struct TNotifyUI;
}  // namespace toolkit

namespace ui {

class CAppBaseMainWnd;

// Row height in the list; the layout's 90 plus a gap between rows.
inline constexpr int kJobRowHeight = 100;

class JobRows {
 public:
  JobRows(CAppBaseMainWnd& window, convert::JobList& jobs, const convert::EncParamInfo& selection)
      : window_(window), jobs_(jobs), selection_(selection) {}
  ~JobRows();

  void Bind(toolkit::CPaintManagerUI& manager);

  // Imports.
  void PickAndImport();
  void Import(std::vector<std::string> paths);
  void OnImportBegin();
  void OnImportEnd(int added);
  int ImportsRunning() const { return importsRunning_; }

  // Rows.
  void OnJobAdded(convert::ConversionJob* job);
  void OnProbeEnded(convert::ConversionJob* job);
  void ApplySelection(const convert::EncParamInfo& profile);
  void RemoveSelected();
  void Clear();
  int RowCount() const;
  toolkit::CListUI* List() const { return list_; }

  // The batch's marks on a row.
  void MarkConverting(convert::ConversionJob* job);
  void MarkProgress(convert::ConversionJob* job, int percent);
  void MarkEnded(convert::ConversionJob* job);
  // Hides the remove and clear buttons while a batch runs.
  void SetBatchRunning(bool running);

  // A click on a row's progress label; false when the sender is no such label.
  bool HandleRowClick(toolkit::TNotifyUI& msg);

 private:
  toolkit::CControlUI* RowOf(const convert::ConversionJob* job) const;
  convert::ConversionJob* JobOfControl(toolkit::CControlUI* control) const;
  // The target a row shows: the one its job ran with, else the current selection.
  const convert::EncParamInfo& TargetOf(const convert::ConversionJob& job) const;
  static std::string TargetSizeText(const convert::ConversionJob& job, const convert::EncParamInfo& profile);
  void FillTarget(toolkit::CControlUI* row, const convert::ConversionJob& job, const convert::EncParamInfo& profile);
  void SetProgressLabel(convert::ConversionJob* job, const std::string& text, const std::string& tip, uint32_t color,
                        int tag);
  void ForgetRow(convert::ConversionJob* job);
  void ShowListOrGuide();
  // How many whole rows the list shows at its present size (at least one).
  int RowsOnScreen() const;
  void ShowRowCount();
  void SetImportButtonsEnabled(bool enabled);

  CAppBaseMainWnd& window_;
  convert::JobList& jobs_;
  const convert::EncParamInfo& selection_;
  toolkit::CPaintManagerUI* manager_ = nullptr;
  toolkit::CListUI* list_ = nullptr;
  toolkit::CControlUI* guide_ = nullptr;
  toolkit::CControlUI* addButton_ = nullptr;
  toolkit::CControlUI* addCenterButton_ = nullptr;
  toolkit::CControlUI* removeButton_ = nullptr;
  toolkit::CControlUI* clearButton_ = nullptr;
  int importsRunning_ = 0;
  // Jobs that started converting, with the target they converted to.
  std::unordered_map<const convert::ConversionJob*, convert::EncParamInfo> ranWith_;
  std::string rowLayout_;
};

}  // namespace ui
