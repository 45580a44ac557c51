#pragma once
// Children top to bottom: fixed heights first, the rest shared by the flexible children.
#include "ui/toolkit/CContainerUI.h"

namespace toolkit {

class CVerticalLayoutUI : public CContainerUI {
 public:
  std::string GetClass() const override { return "VerticalLayoutUI"; }

 protected:
  UiSize ArrangeChildren(const UiRect& area, UiSize scroll) override;
};

}  // namespace toolkit
