/*
 * Passes the children to the shared linear arrangement, with a callback that places floating
 * children through SetFloatPos.
 */
#include "ui/toolkit/CVerticalLayoutUI.h"

#include "ui/toolkit/LinearLayout.h"

namespace toolkit {

UiSize CVerticalLayoutUI::ArrangeChildren(const UiRect& area, UiSize scroll) {
  return ArrangeLinear(m_items, area, scroll, m_iChildPadding, true,
                       [this](CControlUI* child) { SetFloatPos(child); });
}

}  // namespace toolkit
