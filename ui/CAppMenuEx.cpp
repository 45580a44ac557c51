/*
 * Fills a two-list chooser and turns a pick into a notification plus three stored settings.
 * Control runs one way: a tab fills the left list and settles on a category, the category fills
 * the right list, and a click on a profile row ends in ChooseProfile. A row's tag is the raw
 * address of a record loaded into m_categories or m_profiles, so those records must stay in place
 * while rows exist.
 */
#include "ui/CAppMenuEx.h"

#include "app/APPCONFIG.h"
#include "convert/ProfileCatalogue.h"
#include "ui/LanguagePass.h"
#include "ui/ProfileWords.h"
#include "ui/toolkit/CDialogBuilder.h"
#include "ui/toolkit/CListContainerElementUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/COptionUI.h"

namespace ui {
namespace {

constexpr const char* kTabButtonNames[3] = {"btnPageVideo", "btnPageAudio", "btnPageDevice"};
constexpr int kCategoryRowHeight = 36;
constexpr int kProfileRowHeight = 32;

}  // namespace

void CAppMenuEx::OnMenuInit(toolkit::TNotifyUI&) {
  for (int i = 0; i < 3; ++i)
    m_pTabButtons[i] = dynamic_cast<toolkit::COptionUI*>(m_pm.FindControl(kTabButtonNames[i]));
  m_pListLeft = dynamic_cast<toolkit::CListUI*>(m_pm.FindControl("listCatLeft"));
  m_pListRight = dynamic_cast<toolkit::CListUI*>(m_pm.FindControl("listCatRight"));
  // The records must be loaded before ShowTab runs, because the rows it builds point at them.
  convert::LoadProfiles(m_categories, m_profiles);
  app::APPCONFIG& settings = app::Settings();
  int tab = settings.GetCatTabIndex(true);
  // A stored tab that does not exist (a damaged or foreign setting) counts as the first.
  if (tab < 0 || tab > 2) tab = 0;
  settings.GetCatLeftIndex(true);
  settings.GetCatRightIndex(true);
  // Marking the button fills nothing, since Notify ignores tab selects; the ShowTab call below
  // does the filling.
  if (m_pTabButtons[tab]) m_pTabButtons[tab]->Selected(true, false);
  ShowTab(tab);
  // The keyboard starts where the choice is made: the profiles, else the categories.
  toolkit::CListUI* start = m_pListRight && m_pListRight->GetCurSel() >= 0 ? m_pListRight : m_pListLeft;
  m_pm.SetShowsFocusRing(OpenedFromKeyboard());
  if (start) start->SetFocus();
}

// The tag does not own the record. Null means the layout could not be built; the callers then skip
// that record.
toolkit::CControlUI* CAppMenuEx::BuildRow(const char* layout, void* record) {
  toolkit::CDialogBuilder builder;
  toolkit::CControlUI* row = builder.Create(layout, nullptr, &m_pm);
  if (!row) return nullptr;
  ApplyLanguagePass(row);
  row->SetTag(reinterpret_cast<uintptr_t>(record));
  return row;
}

// m_tabShown starts at -1, so the first call passes the check below and fills the lists; a click
// on the tab already shown changes nothing.
void CAppMenuEx::ShowTab(int tab) {
  if (tab == m_tabShown) return;
  // Stays set until ShowCategory has run, so that an item select arriving during the fill does not
  // make Notify fill the right list a second time.
  m_filling = true;
  if (m_pListLeft) m_pListLeft->RemoveAll();
  app::APPCONFIG& settings = app::Settings();
  const int storedCategory = settings.GetCatLeftIndex();
  int firstId = -1;
  int storedRow = -1;
  for (convert::DisplayCategory* category : convert::CategoriesOfTab(m_categories, tab)) {
    if (!m_pListLeft) break;
    toolkit::CControlUI* row = BuildRow("itemTypeLeft.xml", category);
    if (!row) continue;
    if (toolkit::CControlUI* logo = row->FindControlByName("typeCatLogo")) logo->SetBkImage(category->iconFile);
    // A device family is named by its maker, not by the container all of them share.
    if (toolkit::CControlUI* name = row->FindControlByName("typeCatName"))
      name->SetText(category->name.empty() ? category->title : ProfileWords::Shown(category->name));
    // The count before the insert is the new row's index: with two rows present it is 2. Skipped
    // records therefore leave no gap.
    category->row = m_pListLeft->GetCount();
    m_pListLeft->InsertItem(category->row, row, kCategoryRowHeight);
    if (firstId < 0) firstId = category->id;
    if (category->id == storedCategory) storedRow = category->row;
  }
  m_tabShown = tab;
  // The stored category where this tab holds it, else the tab's first: the highlighted
  // category is always the one whose profiles show.
  const bool stored = tab == settings.GetCatTabIndex() && storedRow >= 0;
  // With tab 1 and category 12 stored and 12 sitting in row 3, opening tab 1 selects row 3 and
  // shows 12; switching to tab 0 selects row 0 and shows firstId. A tab without rows passes -1 on.
  if (m_pListLeft && m_pListLeft->GetCount() > 0) {
    m_pListLeft->SelectItem(stored ? storedRow : 0);
    m_pListLeft->EnsureVisible(stored ? storedRow : 0);
  }
  ShowCategory(stored ? storedCategory : firstId);
  m_filling = false;
}

void CAppMenuEx::ShowCategory(int categoryId) {
  if (!m_pListRight) return;
  m_categoryShown = categoryId;
  m_pListRight->RemoveAll();
  const int storedProfile = app::Settings().GetCatRightIndex();
  int storedRow = -1;
  for (convert::EncParamInfo* profile : convert::ProfilesOfCategory(m_profiles, categoryId)) {
    toolkit::CControlUI* row = BuildRow("itemTypeRight.xml", profile);
    if (!row) continue;
    if (toolkit::CControlUI* name = row->FindControlByName("name")) name->SetText(ProfileWords::Shown(profile->name));
    if (toolkit::CControlUI* resolution = row->FindControlByName("resolution"))
      resolution->SetText(ProfileWords::Shown(profile->resolution));
    profile->row = m_pListRight->GetCount();
    m_pListRight->InsertItem(profile->row, row, kProfileRowHeight);
    if (profile->profileId == storedProfile) storedRow = profile->row;
  }
  // There is no fallback to the first row here: when the stored profile belongs to another
  // category, this method selects nothing.
  if (storedRow >= 0) {
    m_pListRight->SelectItem(storedRow);
    m_pListRight->EnsureVisible(storedRow);
  }
}

void CAppMenuEx::ChooseProfile(convert::EncParamInfo* profile) {
  if (!profile) return;
  // Tab and category title are written into the record before it is sent, so the receiver reads
  // them along with the profile. An unknown category leaves the title as it was.
  profile->tab = m_tabShown;
  if (convert::DisplayCategory* category = convert::CategoryById(m_categories, profile->categoryId))
    profile->categoryTitle = category->title;
  const std::string title = profile->categoryTitle;
  // Must stay synchronous: the title is a local string and the record belongs to this menu, so
  // neither pointer may be used after the menu is gone.
  NotifyAnchor(m_pListRight, "typeselect", false, reinterpret_cast<toolkit::WPARAM>(title.c_str()),
               reinterpret_cast<toolkit::LPARAM>(profile));
  app::APPCONFIG& settings = app::Settings();
  settings.SetCategoryValue(settings.cattabindex, m_tabShown);
  settings.SetCategoryValue(settings.catleftindex, profile->categoryId);
  settings.SetCategoryValue(settings.catrightindex, profile->profileId);
  Close();
}

void CAppMenuEx::Notify(toolkit::TNotifyUI& msg) {
  if (msg.sType == toolkit::DUI_MSGTYPE_ITEMSELECT) {
    // A category reached with the arrows shows its profiles, as a click on it does.
    if (msg.pSender == m_pListLeft && m_pListLeft && !m_filling) {
      toolkit::CControlUI* row = m_pListLeft->GetItemAt(m_pListLeft->GetCurSel());
      auto* category = row ? reinterpret_cast<convert::DisplayCategory*>(row->GetTag()) : nullptr;
      // A category already on show is not filled again, which keeps the profile selection as it
      // is.
      if (category && category->id != m_categoryShown) ShowCategory(category->id);
    }
    return;
  }
  if (msg.sType == toolkit::DUI_MSGTYPE_TABSELECT) return;
  if (msg.sType == toolkit::DUI_MSGTYPE_CLICK) {
    // A click without a sender gets an empty name, which matches no tab button.
    const std::string& name = msg.pSender ? msg.pSender->GetName() : std::string();
    for (int i = 0; i < 3; ++i)
      if (name == kTabButtonNames[i]) ShowTab(i);
    return;
  }
  if (msg.sType == toolkit::DUI_MSGTYPE_ITEMCLICK) {
    auto* row = dynamic_cast<toolkit::CListContainerElementUI*>(msg.pSender);
    if (!row) return;
    // The null test keeps a row without an owner from matching a list that the layout lacks.
    if (row->GetOwner() == m_pListLeft && m_pListLeft) {
      auto* category = reinterpret_cast<convert::DisplayCategory*>(row->GetTag());
      if (category) ShowCategory(category->id);
    } else if (row->GetOwner() == m_pListRight && m_pListRight) {
      ChooseProfile(reinterpret_cast<convert::EncParamInfo*>(row->GetTag()));
    }
    return;
  }
  CAppMenu::Notify(msg);
}

void PopupCategoryMenu(CAppBaseMainWnd* owner, toolkit::CControlUI* anchor) {
  if (!anchor) return;
  // Not freed here: the menu deletes itself, also when Init fails, so the pointer must not be used
  // after the call below.
  auto* menu = new CAppMenuEx(owner);
  menu->InitBelowAnchor(anchor, kChooserMenuKind);
}

}  // namespace ui
