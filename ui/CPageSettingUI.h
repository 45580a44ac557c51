#pragma once
// The options page as a layout tag ("pageSetting"): built from "pageSetting.xml" with the
// window's paint manager, so its controls are found through the window like the convert
// page's. OptionsPage fills them and stores what the user changes.
#include "ui/toolkit/CContainerUI.h"

namespace toolkit {
class CPaintManagerUI;
}

namespace ui {

class CPageSettingUI : public toolkit::CContainerUI {
 public:
  // Stays an empty page when the skin has no "pageSetting.xml".
  explicit CPageSettingUI(toolkit::CPaintManagerUI* manager);
};

}  // namespace ui
