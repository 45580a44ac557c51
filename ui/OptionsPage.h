#pragma once
// The options page of the main window: conversions at a time, output folder, language,
// converter priority, skipping whole outputs, keeping a dropped folder's tree and what
// happens after a batch. Each change is stored in the settings at once; the batch reads
// them when it starts, so a change counts from the next batch on. A new language is
// stored for the next start: packs are read-only once workers may read texts.
#include <string>

#include "ui/toolkit/UIEvents.h"

namespace toolkit {
class CControlUI;
class CPaintManagerUI;
class CTabLayoutUI;
}  // namespace toolkit

namespace ui {

class CAppBaseMainWnd;

class OptionsPage {
 public:
  explicit OptionsPage(CAppBaseMainWnd& window) : window_(window) {}

  // Finds the page's controls, adds a language choice per pack found and shows the
  // stored values. A layout without the page leaves every operation without effect.
  void Bind(toolkit::CPaintManagerUI& pm);
  // Shows the page with the stored values and puts the keyboard on its first control.
  void Open();
  // Back to the convert page.
  void Leave();
  bool IsShown() const;
  // Acts on the page's notifications (and the two page tabs); false for any other.
  bool OnNotify(toolkit::TNotifyUI& msg);
  // Escape leaves the page; false for other keys and while the page is not shown.
  bool HandleKey(int key);
  // The output folder changed elsewhere (the convert page's picker).
  void ShowOutputFolder(const std::string& folder);

 private:
  void ShowPage(int page);
  void ShowValues();
  void AddLanguageChoices();
  void ShowConversionsAtATime(int count);
  void StepConversionsAtATime(int step);
  void SelectInGroup(const char* name);

  CAppBaseMainWnd& window_;
  toolkit::CPaintManagerUI* pm_ = nullptr;
  toolkit::CTabLayoutUI* tabs_ = nullptr;
  int convertPage_ = -1;
  int settingPage_ = -1;
  toolkit::CControlUI* savePath_ = nullptr;
};

}  // namespace ui
