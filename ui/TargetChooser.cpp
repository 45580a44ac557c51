#include "ui/TargetChooser.h"

#include "app/LanguagePacks.h"
#include "convert/ProfileCatalogue.h"
#include "convert/SelectionRestore.h"
#include "ui/CAppBaseMainWnd.h"
#include "ui/CAppMenuEx.h"
#include "ui/JobRows.h"
#include "ui/ProfileWords.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace ui {

void TargetChooser::Bind(toolkit::CPaintManagerUI& manager) {
  button_ = manager.FindControl("cmbConverTo");
  // Until a target is restored or picked the button says what it is for.
  if (button_ && selection_.categoryTitle.empty()) button_->SetText(app::TextOr("cmbConverTo_none", "请选择输出格式"));
}

void TargetChooser::StartRestore(app::MessageTarget& target) {
  JoinRestore();
  restore_ = convert::StartSelectionRestore(target);
}

void TargetChooser::JoinRestore() {
  if (restore_.joinable()) restore_.join();
}

void TargetChooser::OpenChooser() { PopupCategoryMenu(&window_, button_); }

void TargetChooser::OnTypeSelect(const char* categoryTitle, const convert::EncParamInfo* profile) {
  if (!profile) return;
  convert::EncParamInfo picked;
  convert::CopyProfile(*profile, picked);
  if (categoryTitle && *categoryTitle) picked.categoryTitle = categoryTitle;
  // A restore that matched nothing names no target; keep the button as it is.
  if (picked.categoryTitle.empty()) return;
  if (button_) {
    button_->SetText(ProfileWords::DisplayText(picked));
    // The button cuts a long name short; its tip gives all of it.
    button_->SetToolTip(ProfileWords::DisplayText(picked));
  }
  rows_.ApplySelection(picked);
  selection_ = picked;
}

}  // namespace ui
