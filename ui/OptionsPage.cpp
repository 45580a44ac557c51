/*
 * Ties the controls of the options page to the stored settings in both directions. Bind comes
 * first: it looks up the controls and finds which tab pages hold them, and a page that is not
 * found keeps the index -1, which turns showing and leaving it into no-ops. ShowValues carries
 * settings to controls, while clicks reach OnNotify, which tells controls apart by name and
 * carries their values back. Settings are written only when the value differs, so clicking a
 * choice already stored saves nothing.
 */
#include "ui/OptionsPage.h"

#include <algorithm>

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "ui/CAppBaseMainWnd.h"
#include "ui/FolderField.h"
#include "ui/ShellOpenAsync.h"
#include "ui/toolkit/CCheckBoxUI.h"
#include "ui/toolkit/CDialogBuilder.h"
#include "ui/toolkit/COptionUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CTabLayoutUI.h"
#include "ui/toolkit/UIDefines.h"

namespace ui {
namespace {

// A choice of a text setting: the option that shows it and the stored value.
struct Choice {
  const char* control;
  const char* value;
};
// The first choice of each list is what an empty or unknown stored value means.
constexpr Choice kPriorities[] = {{"optPriorityLow", "low"}, {"optPriorityNormal", "normal"}, {"optPriorityIdle", "idle"}};
constexpr Choice kAfterBatch[] = {{"optAfterNothing", "nothing"}, {"optAfterSuspend", "suspend"}, {"optAfterPowerOff", "poweroff"}};

// The start of each language choice's name; a number from 1 follows, as in "optLanguage1".
constexpr const char kLanguageChoice[] = "optLanguage";
constexpr int kLanguageChoiceGap = 6;

// Null means the control is not in this list, which lets OnNotify go on to its next branch.
template <size_t N>
const Choice* ChoiceByControl(const Choice (&choices)[N], const std::string& control) {
  for (const Choice& choice : choices)
    if (control == choice.control) return &choice;
  return nullptr;
}

// A stored "idle" gives "optPriorityIdle"; an empty or unknown text falls through to the first
// choice's control.
template <size_t N>
const char* ShownChoice(const Choice (&choices)[N], const std::string& stored) {
  for (const Choice& choice : choices)
    if (stored == choice.value) return choice.control;
  return choices[0].control;
}

// The index of the tab layout's page that holds the control; -1 when none does.
int PageHolding(toolkit::CTabLayoutUI* tabs, toolkit::CControlUI* control) {
  // Climbs from the control to the ancestor that is a direct child of the tab layout, so the
  // control may be nested at any depth. A null control or layout skips the loop.
  for (toolkit::CControlUI* up = control; up && tabs; up = up->GetParent())
    if (up->GetParent() == tabs) return tabs->GetItemIndex(up);
  return -1;
}

void StoreText(app::CConfigItem& item, const std::string& value) {
  if (item.textValue != value) app::Settings().SetTextAndSave(item, value);
}

// Compared as 1 or 0, so a stored 2 counts as different from "on" and is rewritten as 1.
void StoreFlag(app::CConfigItem& item, bool on) {
  if (item.intValue != (on ? 1 : 0)) app::Settings().SetIntAndSave(item, on ? 1 : 0);
}

}  // namespace

void OptionsPage::Bind(toolkit::CPaintManagerUI& pm) {
  pm_ = &pm;
  tabs_ = dynamic_cast<toolkit::CTabLayoutUI*>(pm.FindControl("tabSwitch"));
  // Each page is found through a control it holds, so the pages may change places in the layout
  // without a change here.
  convertPage_ = PageHolding(tabs_, pm.FindControl("btnStart"));
  settingPage_ = PageHolding(tabs_, pm.FindControl("lblSettingTitle"));
  savePath_ = pm.FindControl("edtSettingSavePath");
  KeepButtonInsideEdit(pm.FindControl("btnSettingSelSavePath"), savePath_);
  if (auto* range = pm.FindControl("lblThreadRange"))
    range->SetText("(1 - " + std::to_string(app::MostConversionsAtATime()) + ")");
  // The choices must exist before ShowValues runs, or the stored language would have nothing to
  // select.
  AddLanguageChoices();
  ShowValues();
}

void OptionsPage::AddLanguageChoices() {
  auto* row = dynamic_cast<toolkit::CContainerUI*>(pm_->FindControl("rowLanguages"));
  if (!row) return;
  const std::string current = app::Settings().language.textValue;
  int index = 0, width = 0;
  // The gap counts only between choices: three choices 80 wide give 80 + 6 + 80 + 6 + 80 = 252.
  for (const std::string& language : app::LanguageNames()) {
    toolkit::CDialogBuilder builder;
    auto* choice = dynamic_cast<toolkit::COptionUI*>(builder.Create("optionLanguage.xml", nullptr, pm_));
    if (!choice) return;
    // Numbers run from 1 without holes; ShowValues relies on this to find the end.
    choice->SetName(kLanguageChoice + std::to_string(++index));
    // Each pack is offered under its own name, readable whatever language is shown now.
    choice->SetText(language);
    // The language travels with the control: ShowValues compares it and OnNotify stores it.
    choice->SetUserData(language);
    row->Add(choice);
    width += (width ? kLanguageChoiceGap : 0) + choice->GetFixedWidth();
  }
  // Only as wide as its choices, so the note stands right beside them.
  row->SetFixedWidth(width);
}

void OptionsPage::ShowValues() {
  if (!pm_) return;
  app::APPCONFIG& settings = app::Settings();
  ShowConversionsAtATime(settings.maxthread.intValue);
  ShowOutputFolder(settings.savepath.textValue);
  SelectInGroup(ShownChoice(kPriorities, settings.priority.textValue));
  SelectInGroup(ShownChoice(kAfterBatch, settings.afterbatch.textValue));
  if (auto* skip = dynamic_cast<toolkit::CCheckBoxUI*>(pm_->FindControl("chkSkipExisting")))
    skip->SetCheck(settings.skipexisting.intValue != 0);
  if (auto* keep = dynamic_cast<toolkit::CCheckBoxUI*>(pm_->FindControl("chkKeepFolders")))
    keep->SetCheck(settings.keepfolders.intValue != 0);
  // The number of choices is not kept anywhere, so the first name that is not found ends the loop.
  for (int index = 1;; ++index) {
    auto* choice = dynamic_cast<toolkit::COptionUI*>(pm_->FindControl(kLanguageChoice + std::to_string(index)));
    if (!choice) break;
    if (choice->GetUserData() == settings.language.textValue) choice->Selected(true, false);
  }
}

void OptionsPage::SelectInGroup(const char* name) {
  if (auto* option = dynamic_cast<toolkit::COptionUI*>(pm_->FindControl(name))) option->Selected(true, false);
}

// Shows a stored 0 as 1 without changing the setting. std::clamp needs MostConversionsAtATime() to
// be at least 1.
void OptionsPage::ShowConversionsAtATime(int count) {
  if (auto* shown = pm_->FindControl("lblThreadCount"))
    shown->SetText(std::to_string(std::clamp(count, 1, app::MostConversionsAtATime())));
}

void OptionsPage::StepConversionsAtATime(int step) {
  app::APPCONFIG& settings = app::Settings();
  // From what the page shows: a stored 0 reads as 1, and the first step goes on from there.
  const int most = app::MostConversionsAtATime();
  // The inner clamp gives the shown number, the outer one keeps the result in range. With a most
  // of 8, a stored 0 steps up to 2, and a stored 20 steps down to 7.
  const int count = std::clamp(std::clamp(settings.maxthread.intValue, 1, most) + step, 1, most);
  ShowConversionsAtATime(count);
  // Compared with the raw stored value: at a limit nothing is saved, but a stored 0 stepped down
  // becomes 1 and is saved.
  if (count == settings.maxthread.intValue) return;
  settings.SetIntAndSave(settings.maxthread, count);
}

// Only changes the text shown; storing the folder is left to the caller.
void OptionsPage::ShowOutputFolder(const std::string& folder) {
  if (savePath_) savePath_->SetText(folder);
}

// The index test keeps a page that was not found (-1) from matching a selection of -1.
bool OptionsPage::IsShown() const { return tabs_ && settingPage_ >= 0 && tabs_->GetCurSel() == settingPage_; }

void OptionsPage::ShowPage(int page) {
  if (!tabs_ || page < 0) return;
  tabs_->SelectItem(page);
  // The tab's option is selected too, because the page can also change without a click on it,
  // through Open or Leave.
  const char* tab = page == settingPage_ ? "pageSetting" : "pageConvert";
  if (auto* option = dynamic_cast<toolkit::COptionUI*>(pm_->FindControl(tab))) option->Selected(true, false);
}

void OptionsPage::Open() {
  // An index of 0 or more proves that Bind found the layout, so pm_ can be used below without a
  // test.
  if (settingPage_ < 0) return;
  ShowValues();
  ShowPage(settingPage_);
  pm_->UpdateLayout();
  if (toolkit::CControlUI* first = pm_->FindControl("btnThreadsLess")) pm_->SetFocus(first);
}

void OptionsPage::Leave() {
  if (!IsShown()) return;
  ShowPage(convertPage_);
  // The keyboard stays on something that can be seen: the convert page's tab.
  toolkit::CControlUI* focus = pm_->GetFocus();
  // Focus moves only if the present control can no longer take it, so a usable focus elsewhere is
  // left alone.
  if (!focus || !focus->CanTakeKeyboardFocus()) pm_->SetFocus(pm_->FindControl("pageConvert"));
}

bool OptionsPage::HandleKey(int key) {
  if (key != toolkit::VK_ESCAPE || !IsShown()) return false;
  Leave();
  return true;
}

bool OptionsPage::OnNotify(toolkit::TNotifyUI& msg) {
  if (!pm_ || !msg.pSender || msg.sType != toolkit::DUI_MSGTYPE_CLICK) return false;
  const std::string name = msg.pSender->GetName();
  app::APPCONFIG& settings = app::Settings();
  if (name == "pageSetting") {
    // Values are refreshed before the page appears, so it does not open with old ones.
    ShowValues();
    ShowPage(settingPage_);
  } else if (name == "pageConvert") {
    ShowPage(convertPage_);
  } else if (name == "btnSettingDone") {
    Leave();
  } else if (name == "btnThreadsLess" || name == "btnThreadsMore") {
    StepConversionsAtATime(name == "btnThreadsMore" ? 1 : -1);
  } else if (name == "btnSettingSelSavePath") {
    window_.ChooseOutputFolder();
  } else if (name == "btnSettingOpenSavePath") {
    OpenInBackground(settings.savepath.textValue);
  } else if (const Choice* priority = ChoiceByControl(kPriorities, name)) {
    StoreText(settings.priority, priority->value);
  } else if (const Choice* after = ChoiceByControl(kAfterBatch, name)) {
    StoreText(settings.afterbatch, after->value);
  } else if (name == "chkSkipExisting" || name == "chkKeepFolders") {
    auto* check = dynamic_cast<toolkit::CCheckBoxUI*>(msg.pSender);
    // Stores the box's own state rather than flipping the setting, so the two cannot drift apart.
    if (check) StoreFlag(name == "chkSkipExisting" ? settings.skipexisting : settings.keepfolders, check->GetCheck());
  } else if (name.rfind(kLanguageChoice, 0) == 0) {
    StoreText(settings.language, msg.pSender->GetUserData());
  } else {
    return false;
  }
  return true;
}

}  // namespace ui
