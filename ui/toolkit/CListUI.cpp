/*
 * Runs a list built from two children, a header at 0 and a scrolling body at 1, while GetItemAt,
 * GetCount and AddAt deal in the body's rows. The selection lives in the rows' own flags, in
 * m_iCurSel and in the Shift anchor m_iAnchor; AddAt and RemoveAt shift both indexes, so rows that
 * bypass them put these out of step. Clicks and keys meet in SelectWithKeys, which selects one
 * row, a range or toggles. Numbering and scrolling can wait: Reindex marks what RenumberRows later
 * corrects, and m_pPendingVisible is served after SetPos.
 */
#include "ui/toolkit/CListUI.h"

#include <algorithm>
#include <limits>

#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CScrollBarUI.h"

namespace toolkit {

UiSize CListHeaderUI::EstimateSize(UiSize available) {
  (void)available;
  if (m_cxyFixed.cy > 0) return {0, m_cxyFixed.cy};
  // Without a fixed height the tallest visible cell decides: 20 and 24 give 24. No cells give 0,
  // on which ArrangeChildren hides the header.
  int height = 0;
  for (CControlUI* item : m_items)
    if (item->IsVisible()) height = std::max(height, item->GetFixedHeight());
  return {0, height};
}

CListUI::CListUI() : m_pHeader(new CListHeaderUI()), m_pBody(new CListBodyUI()) {
  // The base version is named because the list's own AddAt would try to put the body into itself
  // as a row. AddAt also counts on the header being child 0.
  CVerticalLayoutUI::AddAt(m_pHeader, 0);
  CVerticalLayoutUI::AddAt(m_pBody, 1);
}

CControlUI* CListUI::GetItemAt(int index) const { return m_pBody->GetItemAt(index); }
int CListUI::GetItemIndex(CControlUI* control) const { return m_pBody->GetItemIndex(control); }
int CListUI::GetCount() const { return m_pBody->GetCount(); }

bool CListUI::Add(CControlUI* control) {
  if (dynamic_cast<CListHeaderUI*>(control)) return AddAt(control, 0);
  return AddAt(control, GetCount());
}

bool CListUI::AddAt(CControlUI* control, int index) {
  if (!control) return false;
  if (auto* header = dynamic_cast<CListHeaderUI*>(control)) {
    // A header from the layout replaces the empty one the list starts with.
    CVerticalLayoutUI::RemoveAt(0);
    m_pHeader = header;
    header->SetVisible(m_bShowHeader);
    return CVerticalLayoutUI::AddAt(header, 0);
  }
  if (!m_pBody->AddAt(control, index)) return false;
  if (auto* row = dynamic_cast<IListItemUI*>(control)) row->SetOwner(this);
  // A row inserted at or before the current one pushes it down: with m_iCurSel at 3, an insert at
  // 3 makes it 4, while one at 4 leaves it. The same row stays current, so no itemselect is sent.
  if (m_iCurSel >= 0 && index <= m_iCurSel) ++m_iCurSel;
  if (m_iAnchor >= 0 && index <= m_iAnchor) ++m_iAnchor;
  Reindex(index);
  return true;
}

bool CListUI::InsertItem(int index, CControlUI* row, int height) {
  if (!row) return false;
  row->SetFixedHeight(height);
  return AddAt(row, index);
}

bool CListUI::Remove(CControlUI* control, bool doNotDestroy) {
  return RemoveAt(GetItemIndex(control), doNotDestroy);
}

bool CListUI::RemoveAt(int index, bool doNotDestroy) {
  CControlUI* control = GetItemAt(index);
  if (!control) return false;
  // This happens before the body may destroy the row. A row the caller keeps loses its owner, so
  // that it no longer calls into a list it has left.
  if (auto* row = dynamic_cast<IListItemUI*>(control)) {
    row->SetSelectedState(false);
    if (doNotDestroy) row->SetOwner(nullptr);
  }
  if (control == m_pPendingVisible) m_pPendingVisible = nullptr;
  if (!m_pBody->RemoveAt(index, doNotDestroy)) return false;
  // The removed row's neighbour is not selected in its place: a second "remove" must not
  // take away a row the user never chose.
  if (index == m_iCurSel) m_iCurSel = -1;
  else if (index < m_iCurSel) --m_iCurSel;
  if (index == m_iAnchor) m_iAnchor = -1;
  else if (index < m_iAnchor) --m_iAnchor;
  Reindex(index);
  return true;
}

void CListUI::RemoveAll() {
  m_iCurSel = -1;
  m_iAnchor = -1;
  m_pPendingVisible = nullptr;
  m_pBody->RemoveAll();
}

// Keeps the lowest stale index: after changes at 8 and then 5, renumbering starts at 5. Adding
// many rows in turn thus costs one renumbering, when an index is next asked for.
void CListUI::Reindex(int from) { m_iStaleIndexFrom = std::min(m_iStaleIndexFrom, std::max(0, from)); }

void CListUI::RenumberRows() const {
  const int count = m_pBody->GetCount();
  if (m_iStaleIndexFrom >= count) return;
  const int from = m_iStaleIndexFrom;
  // Marked first: SetIndex of a row may ask for its index again.
  m_iStaleIndexFrom = std::numeric_limits<int>::max();
  for (int i = from; i < count; ++i)
    if (auto* row = dynamic_cast<IListItemUI*>(m_pBody->GetItemAt(i))) row->SetIndex(i);
}

std::vector<int> CListUI::GetSelectedIndexes() const {
  std::vector<int> selected;
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    auto* row = dynamic_cast<IListItemUI*>(GetItemAt(i));
    if (row && row->IsSelected()) selected.push_back(i);
  }
  return selected;
}

void CListUI::ClearOtherSelections(int keep) {
  // Without multi-select there is nothing to clear here, as SelectItem deselects the one earlier
  // row itself. A keep of -1 clears every row.
  if (!m_bMultiSelect) return;
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    if (i == keep) continue;
    auto* row = dynamic_cast<IListItemUI*>(GetItemAt(i));
    if (row && row->IsSelected()) row->SetSelectedState(false);
  }
}

void CListUI::SelectWithKeys(int index, int keyState) {
  if (!GetItemAt(index)) return;
  if (m_bMultiSelect && (keyState & MK_SHIFT)) {
    // SelectRange stores its first argument as the anchor, so later Shift presses grow from the
    // same row: with anchor 2, Shift on 5 selects 2 to 5, then Shift on 0 selects 0 to 2. Without
    // a usable anchor the pressed row serves as both ends.
    SelectRange(m_iAnchor >= 0 && m_iAnchor < GetCount() ? m_iAnchor : index, index);
    return;
  }
  if (m_bMultiSelect && (keyState & MK_CONTROL)) {
    ToggleItem(index);
    return;
  }
  SelectItem(index);
}

void CListUI::SelectRange(int from, int to) {
  const int old = m_iCurSel;
  const int low = std::min(from, to), high = std::max(from, to);
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (auto* row = dynamic_cast<IListItemUI*>(GetItemAt(i))) row->SetSelectedState(i >= low && i <= high);
  m_iAnchor = from;
  m_iCurSel = to;
  EnsureVisible(to);
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, to, old);
}

void CListUI::ToggleItem(int index) {
  auto* row = dynamic_cast<IListItemUI*>(GetItemAt(index));
  if (!row) return;
  const int old = m_iCurSel;
  row->SetSelectedState(!row->IsSelected());
  m_iAnchor = index;
  // The row becomes current even when the toggle switched it off, so the current row need not be a
  // selected one.
  m_iCurSel = index;
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, index, old);
}

void CListUI::SelectAllItems() {
  if (!m_bMultiSelect) return;
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (auto* row = dynamic_cast<IListItemUI*>(GetItemAt(i))) row->SetSelectedState(true);
  if (m_iCurSel < 0 && count > 0) m_iCurSel = m_iAnchor = 0;
  if (m_pManager && count > 0) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, m_iCurSel, m_iCurSel);
}

bool CListUI::SelectItem(int index, bool takeFocus) {
  // Selecting one row alone ends a selection of several.
  ClearOtherSelections(index);
  // Set ahead of the early return, so a later Shift press starts here even if the row was already
  // current.
  if (index >= 0 && index < GetCount()) m_iAnchor = index;
  // Picking the current row again neither scrolls, takes the focus nor sends itemselect. The flag
  // is still set, since ToggleItem may have switched it off.
  if (index == m_iCurSel) {
    if (auto* row = dynamic_cast<IListItemUI*>(GetItemAt(index))) row->SetSelectedState(true);
    return true;
  }
  const int old = m_iCurSel;
  if (auto* previous = dynamic_cast<IListItemUI*>(GetItemAt(old))) previous->SetSelectedState(false);
  CControlUI* control = GetItemAt(index);
  auto* row = dynamic_cast<IListItemUI*>(control);
  // An index with no list row ends the selection: the old row is already deselected, and no
  // itemselect goes out.
  if (!row) {
    m_iCurSel = -1;
    return false;
  }
  m_iCurSel = index;
  row->SetSelectedState(true);
  EnsureVisible(index);
  if (takeFocus) control->SetFocus();
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, index, old);
  return true;
}

void CListUI::EnsureVisible(int index) {
  CControlUI* row = GetItemAt(index);
  if (!row) return;
  // Until the next layout a new row has no place and the scroll range leaves it out; the
  // layout scrolls to it instead.
  const bool placed = m_pManager && !m_pManager->IsUpdateNeeded() && !m_pBody->GetPos().IsEmpty();
  if (!placed) {
    // A pointer rather than an index, so rows added before the layout don't shift the target. A
    // later request replaces it.
    m_pPendingVisible = row;
    return;
  }
  m_pPendingVisible = nullptr;
  m_pBody->EnsureVisible(row);
}

void CListUI::SetPos(UiRect rc, bool needInvalidate) {
  CVerticalLayoutUI::SetPos(rc, needInvalidate);
  ScrollPendingRowIntoView();
}

void CListUI::ScrollPendingRowIntoView() {
  if (!m_pPendingVisible || m_pBody->GetPos().IsEmpty()) return;
  CControlUI* row = m_pPendingVisible;
  // Cleared before scrolling, so a layout set off by the scroll does not come back for the same
  // row.
  m_pPendingVisible = nullptr;
  // A row taken out through the body directly is no longer ours to scroll to.
  if (m_pBody->GetItemIndex(row) >= 0) m_pBody->EnsureVisible(row);
}

void CListUI::EnableScrollBar(bool vertical, bool horizontal) { m_pBody->EnableScrollBar(vertical, horizontal); }

void CListUI::SetScrollPos(UiSize pos) { m_pBody->SetScrollPos(pos); }
UiSize CListUI::GetScrollPos() const { return m_pBody->GetScrollPos(); }
UiSize CListUI::GetScrollRange() const { return m_pBody->GetScrollRange(); }

UiSize CListUI::ArrangeChildren(const UiRect& area, UiSize scroll) {
  // A header with no height would count as flexible and take half the list.
  m_pHeader->SetInternVisible(m_bShowHeader && m_pHeader->EstimateSize({area.GetWidth(), area.GetHeight()}).cy > 0);
  return CVerticalLayoutUI::ArrangeChildren(area, scroll);
}

void CListUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_KEYDOWN && IsEnabled()) {
    // Return counts as a click on the current row, with the row as sender just as for a press.
    // With no current row the key is used up without effect.
    if (event.chKey == VK_RETURN) {
      if (CControlUI* row = GetItemAt(m_iCurSel); row && m_pManager) m_pManager->SendNotify(row, DUI_MSGTYPE_ITEMCLICK);
      return;
    }
    const int target = TargetOfKey(event.chKey);
    if (target >= 0) {
      // The list keeps the focus; only Shift is a modifier here (Ctrl+A is the window's).
      SelectWithKeys(target, event.wKeyState & MK_SHIFT);
      // Still needed after SelectWithKeys: Down on the last row picks the current row again, where
      // SelectItem returns before it scrolls.
      EnsureVisible(target);
      return;
    }
  }
  if (event.Type == UIEVENT_SCROLLWHEEL) {
    m_pBody->DoEvent(event);
    return;
  }
  CVerticalLayoutUI::DoEvent(event);
}

int CListUI::RowsPerPage() const {
  const CControlUI* row = GetItemAt(std::max(0, m_iCurSel));
  // The fixed height is preferred because a row that was never in view may have no laid-out one.
  // The lower bound of 1 prevents a division by zero. A body 200 high with rows of 24 gives a page
  // of 8.
  const int rowHeight = row ? std::max(1, row->GetFixedHeight() > 0 ? row->GetFixedHeight() : row->GetHeight()) : 1;
  return std::max(1, m_pBody->GetPos().GetHeight() / rowHeight);
}

int CListUI::TargetOfKey(int key) const {
  const int count = GetCount();
  if (count == 0) return -1;
  const int current = m_iCurSel;
  // With no current row, Up and Down both start at row 0. Steps stop at the ends: with 10 rows,
  // row 7 current and 8 to a page, Page Down gives 9 and Page Up gives 0.
  switch (key) {
    case VK_UP: return current < 0 ? 0 : std::max(0, current - 1);
    case VK_DOWN: return current < 0 ? 0 : std::min(count - 1, current + 1);
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    case VK_PRIOR: return std::max(0, std::max(0, current) - RowsPerPage());
    case VK_NEXT: return std::min(count - 1, std::max(0, current) + RowsPerPage());
    default: return -1;
  }
}

void CListUI::SetAttribute(const std::string& name, const std::string& value) {
  // Rows read these values through their owner when they paint, so a change needs no walk over the
  // rows, just the Invalidate at the end.
  TListInfoUI& info = m_ListInfo;
  if (name == "header") {
    // Any value other than "hidden" and "false" shows the header, though ArrangeChildren still
    // hides one without a height.
    m_bShowHeader = value != "hidden" && value != "false";
    NeedUpdate();
  } else if (name == "headerbkimage") m_pHeader->SetBkImage(value);
  else if (name == "vscrollbar") m_pBody->EnableScrollBar(ParseBool(value), m_pBody->GetHorizontalScrollBar() != nullptr);
  else if (name == "hscrollbar") m_pBody->EnableScrollBar(m_pBody->GetVerticalScrollBar() != nullptr, ParseBool(value));
  else if (name == "vscrollbarstyle" || name == "hscrollbarstyle" || name == "scrollstepsize") m_pBody->SetAttribute(name, value);
  else if (name == "itemfont") info.nFont = ParseInt(value, -1);
  else if (name == "itemalign") {
    info.uTextStyle &= ~(DT_CENTER | DT_RIGHT);
    if (value == "center") info.uTextStyle |= DT_CENTER;
    else if (value == "right") info.uTextStyle |= DT_RIGHT;
  } else if (name == "itemendellipsis") {
    if (ParseBool(value)) info.uTextStyle |= DT_END_ELLIPSIS;
    else info.uTextStyle &= ~DT_END_ELLIPSIS;
  } else if (name == "itemtextpadding") info.rcTextPadding = ParseRect(value);
  else if (name == "itemshowhtml") info.bShowHtml = ParseBool(value);
  else if (name == "itemtextcolor") info.dwTextColor = ParseColor(value);
  else if (name == "itembkcolor") info.dwBkColor = ParseColor(value);
  else if (name == "itembkimage") info.sBkImage = value;
  else if (name == "itemselectedtextcolor") info.dwSelectedTextColor = ParseColor(value);
  else if (name == "itemselectedbkcolor") info.dwSelectedBkColor = ParseColor(value);
  else if (name == "itemselectedimage") info.sSelectedImage = value;
  else if (name == "itemhottextcolor") info.dwHotTextColor = ParseColor(value);
  else if (name == "itemhotbkcolor") info.dwHotBkColor = ParseColor(value);
  else if (name == "itemhotimage") info.sHotImage = value;
  else if (name == "itemdisabledtextcolor") info.dwDisabledTextColor = ParseColor(value);
  else if (name == "itemdisabledbkcolor") info.dwDisabledBkColor = ParseColor(value);
  else if (name == "itemdisabledimage") info.sDisabledImage = value;
  else if (name == "itemlinecolor") info.dwLineColor = ParseColor(value);
  else if (name == "multiselect") m_bMultiSelect = ParseBool(value);
  else if (name == "multiexpanding" || name == "itemalternatebk") {}
  else CVerticalLayoutUI::SetAttribute(name, value);
  Invalidate();
}

}  // namespace toolkit
