/*
 * Runs a modal box centred after creation, with the language pass over its controls; -1 means
 * creation failed.
 */
#include "ui/CAppBoxWnd.h"

#include "ui/LanguagePass.h"

namespace ui {

int CAppBoxWnd::ShowModalBox(toolkit::CWindowWnd* parent) {
  if (!Create(parent, "", toolkit::UI_WNDSTYLE_DIALOG, toolkit::WS_EX_TOOLWINDOW)) return -1;
  CenterWindow();
  return ShowModal();
}

void CAppBoxWnd::InitWindow() { ApplyLanguagePass(m_PaintManager.GetRoot()); }

}  // namespace ui
