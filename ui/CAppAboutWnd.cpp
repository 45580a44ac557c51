/*
 * Fills the labels when the box initialises, then turns clicks into a close, with 1 for OK and 2
 * for the others, or into opening the help address.
 */
#include "ui/CAppAboutWnd.h"

#include "app/ProductIdentity.h"
#include "ui/ShellOpenAsync.h"
#include "ui/toolkit/CControlUI.h"

namespace ui {

void CAppAboutWnd::OnWindowInit() {
  m_pAppName = m_PaintManager.FindControl("lblAppName");
  m_pCopyright = m_PaintManager.FindControl("lblCopyright");
  app::ProductIdentity& identity = app::Identity();
  if (m_pAppName) m_pAppName->SetText(identity.productName + " " + identity.versionText);
  if (m_pCopyright) {
    m_pCopyright->SetText(identity.vendorHostName);
    m_pCopyright->SetToolTip(identity.FeedSnapshot().helpAddress);
  }
}

void CAppAboutWnd::Notify(toolkit::TNotifyUI& msg) {
  if (msg.sType == toolkit::DUI_MSGTYPE_WINDOWINIT) {
    OnWindowInit();
    return;
  }
  if (msg.sType != toolkit::DUI_MSGTYPE_CLICK || !msg.pSender) return;
  const std::string& name = msg.pSender->GetName();
  if (name == "closebtn" || name == "btnCancel") {
    Close(2);
  } else if (name == "btnOk") {
    Close(1);
  } else if (name == "lblCopyright") {
    // Taken from a new snapshot at the click, so a feed that changed while the box was open counts
    // here, though the tooltip keeps its earlier address.
    OpenFeedAddress(app::Identity().FeedSnapshot().helpAddress);
  }
}

}  // namespace ui
