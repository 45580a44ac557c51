#pragma once
// The menu of the job rows ("menurow.xml"), opened by a right click on a row or by the
// Menu key and Shift+F10 on the list: convert again, retry, open folder, remove. Each
// entry acts on every selected row; entries that fit none of them are greyed. Also the
// main menu's "retry failed".
#include <string>

namespace toolkit {
class CControlUI;
class CPaintManagerUI;
}  // namespace toolkit

namespace convert {
class JobList;
}

namespace ui {

class BatchControl;
class CAppBaseMainWnd;
class JobRows;

// The menu kind its "menuinit" carries.
inline constexpr int kRowMenuKind = 2;

class JobRowMenu {
 public:
  JobRowMenu(CAppBaseMainWnd& window, convert::JobList& jobs, JobRows& rows, BatchControl& batch)
      : window_(window), jobs_(jobs), rows_(rows), batch_(batch) {}

  // At the pointer, or dropped from the list's current row when opened from the keyboard.
  void Open(bool fromKeyboard);
  // The menu's texts and which entries apply (its "menuinit").
  void Prepare(toolkit::CPaintManagerUI* menu);
  // A chosen entry; false for a name that is not one of the menu's.
  bool Run(const std::string& command);
  // Every failed job waits again with what it was started with, and a batch converts it.
  void RetryAllFailed();

 private:
  void ConvertAgain();
  void RetrySelected();
  void OpenFolders();
  // Starts a batch for the jobs set back to waiting, unless one runs (it takes them).
  void ConvertRequeued(int requeued);

  CAppBaseMainWnd& window_;
  convert::JobList& jobs_;
  JobRows& rows_;
  BatchControl& batch_;
};

}  // namespace ui
