#pragma once
// A cell of a list header: drawn like a button, reports "headerclick".
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace toolkit {

class CListHeaderItemUI : public CButtonUI {
 public:
  std::string GetClass() const override { return "ListHeaderItemUI"; }
  bool Activate() override {
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_HEADERCLICK);
    return true;
  }
  void SetAttribute(const std::string& name, const std::string& value) override {
    if (name == "sepwidth" || name == "sepimage" || name == "dragable") return;
    CButtonUI::SetAttribute(name, value);
  }
};

}  // namespace toolkit
