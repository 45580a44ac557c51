#pragma once
// The real main window in one language, started as the program starts it (core first,
// then the window) inside a program folder of its own, and driven the way the user
// drives it: clicks at a control's centre, drops, the chooser's pick.
#include <memory>
#include <string>
#include <vector>

#include "ProgramFolder.h"
#include "ui/CMainWnd.h"

namespace toolkit {
class CControlUI;
}

namespace window_shots {

class ShotSession {
 public:
  // language: a language pack's name, as the settings store it ("English").
  ShotSession(const std::string& sourceRoot, const std::string& language);
  ~ShotSession();
  ShotSession(const ShotSession&) = delete;
  ShotSession& operator=(const ShotSession&) = delete;

  // False when the core did not start or the window never showed.
  bool Ready() const { return ready_; }
  ui::CMainWnd& Window() { return *window_; }
  const ProgramFolder& Folder() const { return folder_; }

  toolkit::CControlUI* Find(const std::string& name);
  // A click as the mouse gives it at the control's centre; the pointer is put there
  // first, since popups open at the pointer.
  void Click(const std::string& name);
  // Imports paths as a drop on the window does.
  void Drop(const std::vector<std::string>& paths);
  // Waits until the list holds this many rows, each probed (it shows a duration).
  bool WaitForRows(int rows, int capMilliseconds);
  // Picks the first profile of the category with this title, as the chooser does.
  bool PickTarget(const std::string& categoryTitle);
  std::string RowText(int row, const std::string& control);
  // The state mark of a row's progress label (convert::kJob…), or -1.
  int RowState(int row);
  // Whether the row's preview box shows a picture.
  bool RowShowsPreview(int row);

 private:
  toolkit::CControlUI* RowControl(int row, const std::string& control);

  ProgramFolder folder_;
  std::unique_ptr<ui::CMainWnd> window_;
  bool coreStarted_ = false;
  bool ready_ = false;
};

}  // namespace window_shots
