#pragma once
// The converter window: the convert page with the file list, the target format, the
// output folder and the start button. Its message and notification tables hand each
// concern to a class of its own: JobRows (rows and imports), TargetChooser (the target),
// BatchControl (the batch); the base keeps the rest (tray, menus, feed and links).
#include <memory>
#include <string>
#include <vector>

#include "convert/JobList.h"
#include "ui/BatchControl.h"
#include "ui/CAppBaseMainWnd.h"
#include "ui/ImportHandOver.h"
#include "ui/JobRowMenu.h"
#include "ui/JobRows.h"
#include "ui/KeptQueue.h"
#include "ui/OptionsPage.h"
#include "ui/TargetChooser.h"

namespace ui {

class CMainWnd : public CAppBaseMainWnd {
 public:
  // Paths named on the command line are imported once the window shows.
  explicit CMainWnd(std::vector<std::string> importPaths = {});
  ~CMainWnd() override;

  toolkit::LRESULT HandleMessage(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
  void Notify(toolkit::TNotifyUI& msg) override;
  toolkit::CControlUI* CreateControl(const std::string& tag) override;

  void BindControls() override;
  void OnTextsApplied() override {}
  bool ConfirmExit() override;
  // Ctrl+O adds files, Delete removes the selected rows, Ctrl+A selects them all,
  // Ctrl+Return starts or stops; each does what its button does, and only while the
  // button is there to press.
  bool HandleShortcut(int key, int keyState) override;
  // On the format button the menu is the format chooser; on the file list, the rows' menu.
  void OpenMenuAtFocus() override;
  // The main menu's "retry failed", then the base's commands.
  bool RunMenuCommand(const std::string& name) override;
  // The options page, one of the window's pages.
  void ShowOptions() override;
  void OnOutputFolderChanged(const std::string& folder) override;

  // Takes the window's workers down, in an order in which none of them can wait on the
  // window or touch what is already gone; then destroys the window. Interface thread;
  // returns without waiting for a converter, a probe or the network.
  void Shutdown();

  JobRows* Rows() { return rows_.get(); }
  TargetChooser* Chooser() { return chooser_.get(); }
  BatchControl* Batch() { return batch_.get(); }
  OptionsPage* Options() { return options_.get(); }
  convert::JobList* Jobs() { return jobs_.get(); }
  KeptQueue* Kept() { return kept_.get(); }

 protected:
  toolkit::LRESULT OnCreate(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam, bool& bHandled) override;

 private:
  bool HandleConvertMessage(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam);
  // Presses the named button as a click would; false when it is hidden or disabled.
  bool PressButton(const char* name);
  // Keys typed into an edit are its own, not shortcuts.
  bool EditHasFocus() const;

  std::vector<std::string> importPaths_;
  // The target the batch converts to: written by the chooser, read by the rows.
  convert::EncParamInfo selection_;
  bool shown_ = false;
  bool shutDown_ = false;
  // Declared before the job list, which reports through it.
  std::unique_ptr<ImportHandOver> imports_;
  std::unique_ptr<convert::JobList> jobs_;
  std::unique_ptr<JobRows> rows_;
  std::unique_ptr<TargetChooser> chooser_;
  std::unique_ptr<BatchControl> batch_;
  std::unique_ptr<JobRowMenu> rowMenu_;
  std::unique_ptr<KeptQueue> kept_;
  std::unique_ptr<OptionsPage> options_;
};

}  // namespace ui
