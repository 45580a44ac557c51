#pragma once
// Pages on top of each other, one shown at a time.
#include "ui/toolkit/CContainerUI.h"

namespace toolkit {

class CTabLayoutUI : public CContainerUI {
 public:
  std::string GetClass() const override { return "TabLayoutUI"; }

  bool AddAt(CControlUI* control, int index) override;
  bool RemoveAt(int index, bool doNotDestroy = false) override;
  void RemoveAll() override;
  int GetCurSel() const { return m_iCurSel; }
  // Shows the page and sends "tabselect" (wParam the new index, lParam the old one).
  bool SelectItem(int index);
  bool SelectItem(CControlUI* control) { return SelectItem(GetItemIndex(control)); }
  void DoInit() override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  void ShowOnly(int index);

  int m_iCurSel = -1;
  int m_iInitSel = -1;
};

}  // namespace toolkit
