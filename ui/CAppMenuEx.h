#pragma once
// The format chooser: three tabs (video formats, audio formats, devices), the tab's
// categories on the left and the chosen category's profiles on the right, filled from a
// fresh load of the profile data each time it opens. Choosing a profile sends a
// synchronous "typeselect" (wParam the category title, lParam the profile record) to the
// opening window, stores the tab, category and profile, and closes the chooser.
#include <string>

#include "convert/DisplayCategory.h"
#include "convert/EncParamInfo.h"
#include "ui/CAppMenu.h"

namespace toolkit {
class CListUI;
class COptionUI;
}  // namespace toolkit

namespace ui {

inline constexpr int kChooserMenuKind = 3;

class CAppMenuEx : public CAppMenu {
 public:
  explicit CAppMenuEx(CAppBaseMainWnd* owner) : CAppMenu("menutype.xml", owner) {}
  void Notify(toolkit::TNotifyUI& msg) override;

  int ShownTab() const { return m_tabShown; }
  toolkit::CListUI* CategoryList() const { return m_pListLeft; }
  toolkit::CListUI* ProfileList() const { return m_pListRight; }

  void ShowTab(int tab);
  void ShowCategory(int categoryId);
  void ChooseProfile(convert::EncParamInfo* profile);

 protected:
  void OnMenuInit(toolkit::TNotifyUI& msg) override;
  // The chooser's keys go to its controls: Tab between the tabs and the lists, arrows in
  // them, Enter on a profile chooses it.
  bool OnMenuKey(int key) override { (void)key; return false; }

 private:
  // A chooser row of the layout, in the user's language, tagged with its record.
  toolkit::CControlUI* BuildRow(const char* layout, void* record);

  toolkit::COptionUI* m_pTabButtons[3] = {nullptr, nullptr, nullptr};
  toolkit::CListUI* m_pListLeft = nullptr;
  toolkit::CListUI* m_pListRight = nullptr;
  convert::CategoryList m_categories;
  convert::ProfileList m_profiles;
  int m_tabShown = -1;
  // While a tab fills its lists, their selections are the filling's, not the user's.
  bool m_filling = false;
  int m_categoryShown = -1;
};

// Opens the chooser dropped from the format button: below it, or above it where the
// screen has no room below.
void PopupCategoryMenu(CAppBaseMainWnd* owner, toolkit::CControlUI* anchor);

}  // namespace ui
