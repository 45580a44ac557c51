#pragma once
// Children left to right: fixed widths first, the rest shared by the flexible children.
#include "ui/toolkit/CContainerUI.h"

namespace toolkit {

class CHorizontalLayoutUI : public CContainerUI {
 public:
  std::string GetClass() const override { return "HorizontalLayoutUI"; }

 protected:
  UiSize ArrangeChildren(const UiRect& area, UiSize scroll) override;
};

}  // namespace toolkit
