#include "ui/toolkit/CListBodyUI.h"

#include <algorithm>

namespace toolkit {
namespace {

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, std::max(low, high))); }

}  // namespace

bool CListBodyUI::AddAt(CControlUI* control, int index) {
  if (!control || index < 0 || index > GetCount()) return false;
  m_slots.insert(m_slots.begin() + index, Slot{});
  m_validSlots = std::min(m_validSlots, static_cast<size_t>(index));
  // The rows laid out keep their place in the sequence.
  if (index <= m_placedFirst) ++m_placedFirst;
  if (index < m_placedLast) ++m_placedLast;
  return CVerticalLayoutUI::AddAt(control, index);
}

bool CListBodyUI::RemoveAt(int index, bool doNotDestroy) {
  if (index < 0 || index >= GetCount()) return false;
  m_slots.erase(m_slots.begin() + index);
  m_validSlots = std::min(m_validSlots, static_cast<size_t>(index));
  if (index < m_placedFirst) --m_placedFirst;
  if (index < m_placedLast) --m_placedLast;
  return CVerticalLayoutUI::RemoveAt(index, doNotDestroy);
}

void CListBodyUI::RemoveAll() {
  m_slots.clear();
  m_validSlots = 0;
  m_placedFirst = m_placedLast = 0;
  CVerticalLayoutUI::RemoveAll();
}

void CListBodyUI::OnChildSizeChanged(CControlUI* child) {
  (void)child;
  // Which row it is would take a search; placing all rows again is one pass of additions.
  m_validSlots = 0;
}

bool CListBodyUI::UpdateSlots(const UiRect& area) {
  if (area.GetWidth() != m_slotWidth || m_iChildPadding != m_slotChildPadding) m_validSlots = 0;
  m_slotWidth = area.GetWidth();
  m_slotChildPadding = m_iChildPadding;
  const UiSize available{area.GetWidth(), area.GetHeight()};
  size_t i = m_validSlots;
  int cursor = i > 0 ? m_slots[i - 1].next : 0;
  int crossNeed = i > 0 ? m_slots[i - 1].crossNeed : 0;
  bool anyShown = i > 0 && m_slots[i - 1].anyShown;
  for (; i < m_items.size(); ++i) {
    CControlUI* row = m_items[i];
    Slot& slot = m_slots[i];
    if (row->IsFloat()) return false;
    if (!row->IsVisible()) {
      // No room, but a place in the sequence, so the slots still ascend for bisection.
      slot = Slot{cursor, 0, 0, 0, cursor, crossNeed, anyShown};
      continue;
    }
    const UiSize size = row->EstimateSize(available);
    if (size.cy == 0) return false;
    if (anyShown) cursor += m_iChildPadding;
    const UiRect& pad = row->GetPadding();
    const int height = Clamp(size.cy, row->GetMinHeight(), row->GetMaxHeight());
    const int width = Clamp(size.cx != 0 ? size.cx : area.GetWidth() - pad.left - pad.right, row->GetMinWidth(),
                            row->GetMaxWidth());
    cursor += pad.top;
    crossNeed = std::max(crossNeed, width + pad.left + pad.right);
    anyShown = true;
    slot = Slot{cursor, height, pad.left, width, cursor + height + pad.bottom, crossNeed, true};
    cursor = slot.next;
  }
  m_validSlots = m_items.size();
  return true;
}

UiRect CListBodyUI::RectOf(size_t index, const UiRect& area, UiSize scroll) const {
  const Slot& slot = m_slots[index];
  const int left = area.left - scroll.cx + slot.left;
  const int top = area.top - scroll.cy + slot.top;
  return {left, top, left + slot.width, top + slot.height};
}

CContainerUI::ChildRange CListBodyUI::SlotsIn(int top, int bottom) const {
  auto first = std::partition_point(m_slots.begin(), m_slots.end(),
                                    [top](const Slot& slot) { return slot.top + slot.height <= top; });
  auto last = std::partition_point(first, m_slots.end(), [bottom](const Slot& slot) { return slot.top < bottom; });
  return {static_cast<int>(first - m_slots.begin()), static_cast<int>(last - m_slots.begin())};
}

UiSize CListBodyUI::ArrangeChildren(const UiRect& area, UiSize scroll) {
  if (!UpdateSlots(area)) {
    m_validSlots = 0;
    m_bGeneral = true;
    return CVerticalLayoutUI::ArrangeChildren(area, scroll);
  }
  const ChildRange shown = SlotsIn(scroll.cy, scroll.cy + area.GetHeight());
  if (m_rowsInView) m_rowsInView(shown.first, shown.last);
  for (int i = shown.first; i < shown.last; ++i) {
    CControlUI* row = m_items[static_cast<size_t>(i)];
    if (row->IsVisible()) row->SetPos(RectOf(static_cast<size_t>(i), area, scroll));
  }
  // Rows that were in view and are no longer get their true place without a layout, so
  // none is left standing where another now shows.
  if (!m_bGeneral) {
    const int count = static_cast<int>(m_items.size());
    for (int i = std::max(0, m_placedFirst); i < std::min(m_placedLast, count); ++i) {
      if (i >= shown.first && i < shown.last) continue;
      m_items[static_cast<size_t>(i)]->SetPosWithoutLayout(RectOf(static_cast<size_t>(i), area, scroll));
    }
  } else {
    // Coming from the general layout every row has a current rectangle; from here on only
    // the rows in view are kept current.
    for (size_t i = 0; i < m_items.size(); ++i) {
      if (static_cast<int>(i) >= shown.first && static_cast<int>(i) < shown.last) continue;
      m_items[i]->SetPosWithoutLayout(RectOf(i, area, scroll));
    }
  }
  m_bGeneral = false;
  m_placedFirst = shown.first;
  m_placedLast = shown.last;
  m_lastArea = area;
  m_lastScroll = scroll;
  if (m_slots.empty()) return {0, 0};
  return {m_slots.back().crossNeed, m_slots.back().next};
}

CContainerUI::ChildRange CListBodyUI::ChildrenIn(const UiRect& rc) const {
  if (m_bGeneral) return CVerticalLayoutUI::ChildrenIn(rc);
  const int count = static_cast<int>(m_items.size());
  if (m_validSlots != m_items.size()) {
    // Rows came or went since the last layout: only the rows it laid out have rectangles
    // worth looking at.
    return {std::clamp(m_placedFirst, 0, count), std::clamp(m_placedLast, 0, count)};
  }
  // Only what lies in the content area can show or be hit; clipped to it, the rows
  // wanted are those in view.
  const int top = std::max(rc.top, m_lastArea.top);
  const int bottom = std::min(rc.bottom, m_lastArea.bottom);
  if (bottom <= top) return {0, 0};
  const int origin = m_lastArea.top - m_lastScroll.cy;
  return SlotsIn(top - origin, bottom - origin);
}

UiRect CListBodyUI::PlaceOf(CControlUI* child) const {
  const int index = GetItemIndex(child);
  if (m_bGeneral || index < 0 || m_validSlots != m_items.size()) return CVerticalLayoutUI::PlaceOf(child);
  return GetRowRect(index);
}

UiRect CListBodyUI::GetRowRect(int index) const {
  if (index < 0 || index >= GetCount()) return {};
  if (m_bGeneral || m_validSlots != m_items.size()) return m_items[static_cast<size_t>(index)]->GetPos();
  return RectOf(static_cast<size_t>(index), m_lastArea, GetScrollPos());
}

}  // namespace toolkit
