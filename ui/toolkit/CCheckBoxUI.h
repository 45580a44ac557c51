#pragma once
// An option without a group: each click toggles it.
#include "ui/toolkit/COptionUI.h"

namespace toolkit {

class CCheckBoxUI : public COptionUI {
 public:
  std::string GetClass() const override { return "CheckBoxUI"; }
  bool GetCheck() const { return IsSelected(); }
  void SetCheck(bool check, bool notify = false) { Selected(check, notify); }
  void SetAttribute(const std::string& name, const std::string& value) override {
    if (name == "checked") Selected(value == "true" || value == "1", false);
    else COptionUI::SetAttribute(name, value);
  }
};

}  // namespace toolkit
