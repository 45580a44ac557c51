/*
 * Keeps one page of the container visible and the selection index in step as pages come and go.
 * Adding, removing and selecting adjust m_iCurSel first and then call ShowOnly, which sets each
 * page's visibility from that index. The index is -1 while there are no pages.
 */
#include "ui/toolkit/CTabLayoutUI.h"

#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace toolkit {

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  if (m_iCurSel < 0) m_iCurSel = 0;
  else if (index <= m_iCurSel && GetCount() > 1) ++m_iCurSel;
  ShowOnly(m_iCurSel);
  return true;
}

bool CTabLayoutUI::RemoveAt(int index, bool doNotDestroy) {
  if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
  // With three pages and index 2 selected, removing page 2 leaves two pages, so the selection
  // drops to 1. Removing selected page 1 keeps index 1, which is now the following page.
  if (GetCount() == 0) m_iCurSel = -1;
  else if (index < m_iCurSel || m_iCurSel >= GetCount()) m_iCurSel = std::max(0, m_iCurSel - 1);
  ShowOnly(m_iCurSel);
  return true;
}

void CTabLayoutUI::RemoveAll() {
  CContainerUI::RemoveAll();
  m_iCurSel = -1;
}

void CTabLayoutUI::ShowOnly(int index) {
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetInternVisible(i == index);
  NeedUpdate();
}

bool CTabLayoutUI::SelectItem(int index) {
  if (index < 0 || index >= GetCount()) return false;
  if (index == m_iCurSel) return true;
  const int old = m_iCurSel;
  m_iCurSel = index;
  ShowOnly(index);
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, m_iCurSel, old);
  return true;
}

// Applies a "selectedid" that was read before the pages had been added.
void CTabLayoutUI::DoInit() {
  if (m_iInitSel >= 0 && m_iInitSel < GetCount()) {
    m_iCurSel = m_iInitSel;
    ShowOnly(m_iCurSel);
  }
}

void CTabLayoutUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "selectedid") {
    m_iInitSel = ParseInt(value, 0);
    if (m_iInitSel < GetCount()) {
      m_iCurSel = m_iInitSel;
      ShowOnly(m_iCurSel);
    }
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

}  // namespace toolkit
