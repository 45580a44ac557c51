#include "ui/toolkit/CListBodyUI.h"

#include <algorithm>

namespace toolkit {
namespace {

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, std::max(low, high))); }

}  // namespace

bool CListBodyUI::AddAt(CControlUI* control, int index) {
  // A new row has no place yet: bisection must wait for the next layout.
  m_bRowsSorted = false;
  return CVerticalLayoutUI::AddAt(control, index);
}

void CListBodyUI::RemoveAll() {
  m_bRowsSorted = false;
  CVerticalLayoutUI::RemoveAll();
}

UiSize CListBodyUI::ArrangeChildren(const UiRect& area, UiSize scroll) {
  const UiSize available{area.GetWidth(), area.GetHeight()};
  const int crossStart = area.left - scroll.cx;
  const int crossLength = area.GetWidth();
  const int origin = area.top - scroll.cy;
  int cursor = origin;
  int crossNeed = 0;
  bool first = true;
  for (CControlUI* row : m_items) {
    if (row->IsFloat()) {
      // Placed anywhere: rows no longer ascend; the general layout handles this list.
      m_bRowsSorted = false;
      return CVerticalLayoutUI::ArrangeChildren(area, scroll);
    }
    if (!row->IsVisible()) {
      // Kept in sequence with no height, so the rectangles still ascend for bisection.
      row->SetPosWithoutLayout({crossStart, cursor, crossStart, cursor});
      continue;
    }
    const UiSize size = row->EstimateSize(available);
    if (size.cy == 0) {
      // A row sharing the room left is laid out the general way.
      m_bRowsSorted = false;
      return CVerticalLayoutUI::ArrangeChildren(area, scroll);
    }
    if (!first) cursor += m_iChildPadding;
    first = false;
    const UiRect& pad = row->GetPadding();
    const int height = Clamp(size.cy, row->GetMinHeight(), row->GetMaxHeight());
    int width = size.cx != 0 ? size.cx : crossLength - pad.left - pad.right;
    width = Clamp(width, row->GetMinWidth(), row->GetMaxWidth());
    cursor += pad.top;
    const UiRect rc{crossStart + pad.left, cursor, crossStart + pad.left + width, cursor + height};
    if (rc.Intersects(area)) row->SetPos(rc);
    else row->SetPosWithoutLayout(rc);
    cursor += height + pad.bottom;
    crossNeed = std::max(crossNeed, width + pad.left + pad.right);
  }
  m_bRowsSorted = true;
  return {crossNeed, cursor - origin};
}

CContainerUI::ChildRange CListBodyUI::ChildrenIn(const UiRect& rc) const {
  if (!m_bRowsSorted) return CVerticalLayoutUI::ChildrenIn(rc);
  // Bottoms and tops ascend with the index: the first row ending below rc's top up to
  // the first row starting at or below rc's bottom.
  auto firstIt = std::partition_point(m_items.begin(), m_items.end(),
                                      [&rc](const CControlUI* row) { return row->GetPos().bottom <= rc.top; });
  auto lastIt = std::partition_point(firstIt, m_items.end(),
                                     [&rc](const CControlUI* row) { return row->GetPos().top < rc.bottom; });
  return {static_cast<int>(firstIt - m_items.begin()), static_cast<int>(lastIt - m_items.begin())};
}

}  // namespace toolkit
