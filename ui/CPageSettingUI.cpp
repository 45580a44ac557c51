/*
 * Builds the page's content from its skin layout and adds it as a child; a failed build adds
 * nothing.
 */
#include "ui/CPageSettingUI.h"

#include "ui/toolkit/CDialogBuilder.h"
#include "ui/toolkit/LayoutPageCallback.h"

namespace ui {

CPageSettingUI::CPageSettingUI(toolkit::CPaintManagerUI* manager) {
  toolkit::LayoutPageCallback pages(manager);
  toolkit::CDialogBuilder builder;
  if (toolkit::CControlUI* content = builder.Create("pageSetting.xml", &pages, manager)) Add(content);
}

}  // namespace ui
