/*
 * Hands the children to ArrangeLinear as one row, with SetFloatPos as the callback that places
 * floating ones.
 */
#include "ui/toolkit/CHorizontalLayoutUI.h"

#include "ui/toolkit/LinearLayout.h"

namespace toolkit {

UiSize CHorizontalLayoutUI::ArrangeChildren(const UiRect& area, UiSize scroll) {
  return ArrangeLinear(m_items, area, scroll, m_iChildPadding, false,
                       [this](CControlUI* child) { SetFloatPos(child); });
}

}  // namespace toolkit
