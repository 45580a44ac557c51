/*
 * Owns a list of child controls and up to two scroll bars, and places, paints, scrolls and
 * hit-tests them. Changes to the list or the spacing ask for a new layout through NeedUpdate;
 * SetPos then arranges the children, decides which bars show and sets their ranges. The bars
 * themselves hold the scroll position, so without a bar an axis stays at 0. Scrolling goes through
 * SetScrollPos, which clamps the position and moves the children without a full layout. Painting
 * runs through the children in list order and hit-testing in reverse, so the child drawn on top is
 * found first.
 */
#include "ui/toolkit/CContainerUI.h"

#include <algorithm>

#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CScrollBarUI.h"

namespace toolkit {

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
  std::vector<CControlUI*> items;
  // The list is emptied before the deletes, so code reached from a child's destructor finds no
  // half-deleted siblings in it.
  items.swap(m_items);
  for (CControlUI* item : items) delete item;
  delete m_pVerticalScrollBar;
  delete m_pHorizontalScrollBar;
}

CControlUI* CContainerUI::GetItemAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_items[static_cast<size_t>(index)];
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
  auto it = std::find(m_items.begin(), m_items.end(), control);
  // The -1 for an unknown control is what lets Remove pass the result straight to RemoveAt, which
  // rejects it.
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CContainerUI::AddAt(CControlUI* control, int index) {
  // An index equal to the size appends. On false the container has not taken the control, so it
  // still belongs to the caller.
  if (!control || index < 0 || index > static_cast<int>(m_items.size())) return false;
  m_items.insert(m_items.begin() + index, control);
  // Without a manager only the parent is set and init is false; the manager reaches the child
  // later, when SetManager passes it down.
  if (m_pManager) control->SetManager(m_pManager, this, true);
  else control->SetManager(nullptr, this, false);
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
  return RemoveAt(GetItemIndex(control), doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return false;
  CControlUI* control = m_items[static_cast<size_t>(index)];
  // The child leaves the list before the manager hears of it, so a lookup made during those calls
  // no longer finds it here.
  m_items.erase(m_items.begin() + index);
  if (m_pManager) m_pManager->ReapObjects(control, /*keepRegistration=*/true);
  if (doNotDestroy) {
    // The control keeps its manager but loses its parent, and from here on the caller owns it.
    control->SetManager(control->GetManager(), nullptr, false);
  } else if (m_pManager) {
    // With a manager the control is handed over to it instead of being deleted here, where its own
    // event handler may still be running.
    m_pManager->ReleaseControl(control);
  } else {
    delete control;
  }
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  std::vector<CControlUI*> items;
  // Swapped out first, for the same reason as in the destructor: the container is already empty
  // while its children go.
  items.swap(m_items);
  for (CControlUI* control : items) {
    if (m_pManager) {
      m_pManager->ReapObjects(control, true);
      m_pManager->ReleaseControl(control);
    } else {
      delete control;
    }
  }
  // Returns to the start, so content added next is not shown scrolled by the old position.
  SetScrollPos({0, 0});
  NeedUpdate();
}

void CContainerUI::SetInset(UiRect inset) {
  m_rcInset = inset;
  NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
  m_iChildPadding = padding;
  NeedUpdate();
}

CControlUI* CContainerUI::FindSubControl(const std::string& name) {
  // Searches depth first in list order, so with duplicate names the earliest match wins. The
  // scroll bars are not searched.
  for (CControlUI* item : m_items)
    if (CControlUI* found = item->FindControlByName(name)) return found;
  return nullptr;
}

CControlUI* CContainerUI::FindControlByName(const std::string& name) {
  if (m_sName == name) return this;
  return FindSubControl(name);
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  // Children and bars get this container as their parent; the parent argument is for the container
  // itself.
  for (CControlUI* item : m_items) item->SetManager(manager, this, init);
  if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetManager(manager, this, init);
  if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetManager(manager, this, init);
  CControlUI::SetManager(manager, parent, init);
}

UiRect CContainerUI::ContentRect() const {
  UiRect area = m_rcItem;
  area.Deflate(m_rcInset);
  // Only bars that show take up space. With an inner area from 5 to 95 and a bar 10 thick, the
  // content runs from 5 to 85.
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) area.right -= m_pVerticalScrollBar->GetThickness();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) area.bottom -= m_pHorizontalScrollBar->GetThickness();
  // Insets and bars may exceed a small container; the area then becomes empty instead of having a
  // negative size.
  if (area.right < area.left) area.right = area.left;
  if (area.bottom < area.top) area.bottom = area.top;
  return area;
}

void CContainerUI::SetFloatPos(CControlUI* control) {
  // Measured from the container's own corner, without inset or scroll position, so floating
  // children stay put while the rest scrolls.
  const UiSize xy = control->GetFixedXY();
  const int left = m_rcItem.left + xy.cx;
  const int top = m_rcItem.top + xy.cy;
  control->SetPos({left, top, left + control->GetFixedWidth(), top + control->GetFixedHeight()});
}

// Gives each visible, non-floating child the same area, so they overlap rather than follow one
// another, and returns the largest extent needed, padding included. A child 300 high with 10 of
// padding above and below needs 320. Hidden and floating children do not count.
UiSize CContainerUI::ArrangeChildren(const UiRect& area, UiSize scroll) {
  UiSize need;
  for (CControlUI* child : m_items) {
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(child);
      continue;
    }
    const UiRect& pad = child->GetPadding();
    UiRect rc = area;
    rc.Deflate(pad);
    UiSize size = child->EstimateSize({rc.GetWidth(), rc.GetHeight()});
    // A size of 0 leaves the child filling the area on that axis, and it then adds only its
    // padding to the need.
    if (size.cx > 0) rc.right = rc.left + size.cx;
    if (size.cy > 0) rc.bottom = rc.top + size.cy;
    // Shifted after sizing, so the scroll position moves a child without changing its size or the
    // returned need.
    rc.Offset(-scroll.cx, -scroll.cy);
    child->SetPos(rc);
    need.cx = std::max(need.cx, size.cx + pad.left + pad.right);
    need.cy = std::max(need.cy, size.cy + pad.top + pad.bottom);
  }
  return need;
}

void CContainerUI::SetPos(UiRect rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  UiRect inner = m_rcItem;
  inner.Deflate(m_rcInset);
  CScrollBarUI* vbar = m_pVerticalScrollBar;
  CScrollBarUI* hbar = m_pHorizontalScrollBar;
  if (!vbar && !hbar) {
    ArrangeChildren(inner, {0, 0});
    return;
  }
  // Showing one bar narrows the area and may call for the other: settle in a few passes.
  // Each pass places every child, so the passes start from the bars as they are and at the
  // scroll position as it is: a list that only grew settles in one pass.
  bool showV = vbar && vbar->IsVisible(), showH = hbar && hbar->IsVisible();
  const UiSize placedAt = GetScrollPos();
  UiRect area = inner;
  UiSize need;
  // Take an inner area of 200 by 100, bars 10 thick and content of 195 by 150, both bars hidden.
  // Pass one wants the vertical bar; that leaves a width of 190, so pass two wants the horizontal
  // one as well; pass three confirms both. The limit stops bars that would keep switching each
  // other on and off.
  for (int pass = 0; pass < 3; ++pass) {
    area = inner;
    if (showV) area.right -= vbar->GetThickness();
    if (showH) area.bottom -= hbar->GetThickness();
    need = ArrangeChildren(area, placedAt);
    const bool wantV = vbar && need.cy > area.GetHeight();
    const bool wantH = hbar && need.cx > area.GetWidth();
    if (wantV == showV && wantH == showH) break;
    showV = wantV;
    showH = wantH;
  }
  UiSize scroll = placedAt;
  if (vbar) {
    vbar->SetInternVisible(showV);
    // The range is set before the clamp that reads it. Content of 150 in an area 90 high gives a
    // range of 60, so an old position of 80 becomes 60 and the children are placed again below.
    vbar->SetScrollRange(std::max(0, need.cy - area.GetHeight()));
    scroll.cy = std::clamp(scroll.cy, 0, vbar->GetScrollRange());
    vbar->SetScrollPos(scroll.cy);
    if (showV) vbar->SetPos({area.right, inner.top, area.right + vbar->GetThickness(), area.bottom});
  }
  if (hbar) {
    hbar->SetInternVisible(showH);
    hbar->SetScrollRange(std::max(0, need.cx - area.GetWidth()));
    scroll.cx = std::clamp(scroll.cx, 0, hbar->GetScrollRange());
    hbar->SetScrollPos(scroll.cx);
    if (showH) hbar->SetPos({inner.left, area.bottom, area.right, area.bottom + hbar->GetThickness()});
  }
  // The content shrank below the old scroll position: place it again where it now shows.
  if (scroll != placedAt) ArrangeChildren(area, scroll);
}

CContainerUI::ChildRange CContainerUI::ChildrenIn(const UiRect& rc) const {
  (void)rc;
  // A half-open range of indexes, here the whole list. Callers still test each child in it, so a
  // narrower answer may include too many children but must not leave out one that touches rc,
  // floating ones included.
  return {0, static_cast<int>(m_items.size())};
}

CControlUI* CContainerUI::FindControlAt(UiPoint pt) {
  if (!IsVisible() || !m_rcItem.Contains(pt)) return nullptr;
  // Bars are asked before the children because they are painted over them.
  for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar})
    if (bar && bar->IsVisible() && bar->GetPos().Contains(pt)) return bar;
  if (m_bMouseChildEnabled) {
    const UiRect content = ContentRect();
    const ChildRange range = ChildrenIn({pt.x, pt.y, pt.x + 1, pt.y + 1});
    // Last first: a later child is drawn over an earlier one.
    for (int i = range.last - 1; i >= range.first; --i) {
      CControlUI* child = m_items[static_cast<size_t>(i)];
      if (!child->IsVisible()) continue;
      // A child scrolled partly under the inset or a bar cannot be hit there; floating children
      // are exempt, as they are when painting.
      if (!child->IsFloat() && !content.Contains(pt)) continue;
      if (CControlUI* found = child->FindControlAt(pt)) return found;
    }
  }
  // With the mouse disabled for the container its children can still be found, but its bare area
  // gives null.
  return m_bMouseEnabled ? this : nullptr;
}

void CContainerUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_SCROLLWHEEL && IsEnabled()) {
    // The vertical bar is preferred; the wheel scrolls sideways only when the horizontal bar is
    // the one showing. With neither, the event goes on to the base class.
    CScrollBarUI* bar = m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() ? m_pVerticalScrollBar
                        : m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible() ? m_pHorizontalScrollBar
                                                                                         : nullptr;
    if (bar) {
      // Counts at least one notch, so a delta below 120 still scrolls. A wParam of -240 with a
      // step size of 20 moves by 20 * 3 * 2 = 120 towards the end; a positive one moves towards
      // the start.
      const int notches = std::max(1, std::abs(static_cast<int>(event.wParam)) / 120);
      const int step = GetScrollStepSize() * 3 * notches * (event.wParam > 0 ? -1 : 1);
      UiSize pos = GetScrollPos();
      if (bar == m_pVerticalScrollBar) pos.cy += step;
      else pos.cx += step;
      SetScrollPos(pos);
      // The event is used up even when the position is already at its limit and nothing moves.
      return;
    }
  }
  CControlUI::DoEvent(event);
}

void CContainerUI::DoPaint(QPainter& painter, const UiRect& paint) {
  if (!m_rcItem.Intersects(paint)) return;
  CControlUI::DoPaint(painter, paint);
  const UiRect content = ContentRect();
  painter.save();
  // Intersecting keeps the clip already set by the caller, so a nested container cannot paint
  // outside its parent's area. The restore at the end undoes it.
  painter.setClipRect(QRect(m_rcItem.left, m_rcItem.top, m_rcItem.GetWidth(), m_rcItem.GetHeight()),
                      Qt::IntersectClip);
  const ChildRange range = ChildrenIn(paint);
  for (int i = range.first; i < range.last; ++i) {
    CControlUI* child = m_items[static_cast<size_t>(i)];
    if (!child->IsVisible() || !child->GetPos().Intersects(paint)) continue;
    // Floating children are clipped to the whole container, the others further down to the content
    // area, which keeps them off the inset and the bars.
    if (child->IsFloat()) {
      child->DoPaint(painter, paint);
      continue;
    }
    if (!child->GetPos().Intersects(content)) continue;
    painter.save();
    painter.setClipRect(QRect(content.left, content.top, content.GetWidth(), content.GetHeight()), Qt::IntersectClip);
    child->DoPaint(painter, paint);
    painter.restore();
  }
  for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar})
    if (bar && bar->IsVisible()) bar->DoPaint(painter, paint);
  painter.restore();
}

void CContainerUI::ApplyScrollBarDefaults(CScrollBarUI* bar, bool horizontal) {
  bar->SetHorizontal(horizontal);
  if (m_pManager) {
    // Manager defaults go first and the container's own style second, so the style wins where both
    // set an attribute.
    const std::string defaults = m_pManager->GetDefaultAttributeList(horizontal ? "HScrollBar" : "VScrollBar");
    if (!defaults.empty()) bar->ApplyAttributeList(defaults);
  }
  const std::string& style = horizontal ? m_sHorizontalScrollBarStyle : m_sVerticalScrollBarStyle;
  if (!style.empty()) bar->ApplyAttributeList(style);
}

// Each argument is the wanted final state of its bar: true creates a missing one, false deletes an
// existing one, and a bar already in that state is left alone.
void CContainerUI::EnableScrollBar(bool vertical, bool horizontal) {
  if (vertical && !m_pVerticalScrollBar) {
    m_pVerticalScrollBar = new CScrollBarUI();
    m_pVerticalScrollBar->SetOwner(this);
    m_pVerticalScrollBar->SetManager(m_pManager, this, false);
    ApplyScrollBarDefaults(m_pVerticalScrollBar, false);
    // A new bar starts hidden; the next SetPos shows it if the content does not fit.
    m_pVerticalScrollBar->SetInternVisible(false);
  } else if (!vertical && m_pVerticalScrollBar) {
    // The manager is told before the delete, while the pointer is still good.
    if (m_pManager) m_pManager->ReapObjects(m_pVerticalScrollBar);
    delete m_pVerticalScrollBar;
    m_pVerticalScrollBar = nullptr;
  }
  if (horizontal && !m_pHorizontalScrollBar) {
    m_pHorizontalScrollBar = new CScrollBarUI();
    m_pHorizontalScrollBar->SetOwner(this);
    m_pHorizontalScrollBar->SetManager(m_pManager, this, false);
    ApplyScrollBarDefaults(m_pHorizontalScrollBar, true);
    m_pHorizontalScrollBar->SetInternVisible(false);
  } else if (!horizontal && m_pHorizontalScrollBar) {
    if (m_pManager) m_pManager->ReapObjects(m_pHorizontalScrollBar);
    delete m_pHorizontalScrollBar;
    m_pHorizontalScrollBar = nullptr;
  }
  NeedUpdate();
}

UiSize CContainerUI::GetScrollPos() const {
  return {m_pHorizontalScrollBar ? m_pHorizontalScrollBar->GetScrollPos() : 0,
          m_pVerticalScrollBar ? m_pVerticalScrollBar->GetScrollPos() : 0};
}

UiSize CContainerUI::GetScrollRange() const {
  // A hidden bar counts as range 0, whatever range it holds, so SetScrollPos forces that axis back
  // to 0.
  return {m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible() ? m_pHorizontalScrollBar->GetScrollRange() : 0,
          m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() ? m_pVerticalScrollBar->GetScrollRange() : 0};
}

void CContainerUI::SetScrollPos(UiSize pos) {
  const UiSize range = GetScrollRange();
  pos.cx = std::clamp(pos.cx, 0, range.cx);
  pos.cy = std::clamp(pos.cy, 0, range.cy);
  // Compared after clamping, so scrolling further at either end costs no layout or repaint.
  if (pos == GetScrollPos()) return;
  if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetScrollPos(pos.cy);
  if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetScrollPos(pos.cx);
  // The position does not affect which bars show or the size of the content area, so placing the
  // children again is enough.
  ArrangeChildren(ContentRect(), pos);
  Invalidate();
}

int CContainerUI::GetScrollStepSize() const {
  // A positive size set by attribute wins. Otherwise a default font height of 16 gives 24, and a
  // container without a manager uses 20.
  if (m_nScrollStepSize > 0) return m_nScrollStepSize;
  return m_pManager ? m_pManager->GetDefaultFontHeight() + 8 : 20;
}

// These helpers may ask for positions beyond either end; SetScrollPos clamps them.
void CContainerUI::LineUp() { SetScrollPos({GetScrollPos().cx, GetScrollPos().cy - GetScrollStepSize()}); }
void CContainerUI::LineDown() { SetScrollPos({GetScrollPos().cx, GetScrollPos().cy + GetScrollStepSize()}); }
void CContainerUI::PageUp() { SetScrollPos({GetScrollPos().cx, GetScrollPos().cy - ContentRect().GetHeight()}); }
void CContainerUI::PageDown() { SetScrollPos({GetScrollPos().cx, GetScrollPos().cy + ContentRect().GetHeight()}); }
void CContainerUI::HomeUp() { SetScrollPos({GetScrollPos().cx, 0}); }
void CContainerUI::EndDown() { SetScrollPos({GetScrollPos().cx, GetScrollRange().cy}); }
void CContainerUI::LineLeft() { SetScrollPos({GetScrollPos().cx - GetScrollStepSize(), GetScrollPos().cy}); }
void CContainerUI::LineRight() { SetScrollPos({GetScrollPos().cx + GetScrollStepSize(), GetScrollPos().cy}); }

void CContainerUI::EnsureVisible(CControlUI* child) {
  if (!child) return;
  const UiRect content = ContentRect();
  const UiRect rc = PlaceOf(child);
  UiSize pos = GetScrollPos();
  // Only the vertical position is adjusted. The smaller of the two distances keeps the top of a
  // tall child in view: with content from 0 to 100 and a child from 90 to 250, it scrolls by 90,
  // not by 150.
  if (rc.top < content.top) pos.cy -= content.top - rc.top;
  else if (rc.bottom > content.bottom) pos.cy += std::min(rc.bottom - content.bottom, rc.top - content.top);
  SetScrollPos(pos);
}

void CContainerUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "inset") SetInset(ParseRect(value));
  else if (name == "childpadding") SetChildPadding(ParseInt(value));
  else if (name == "mousechild") SetMouseChildEnabled(ParseBool(value));
  else if (name == "vscrollbar") EnableScrollBar(ParseBool(value), m_pHorizontalScrollBar != nullptr);
  else if (name == "hscrollbar") EnableScrollBar(m_pVerticalScrollBar != nullptr, ParseBool(value));
  else if (name == "vscrollbarstyle") {
    // Stored as well as applied, so the style works whether it comes before or after the attribute
    // that creates the bar.
    m_sVerticalScrollBarStyle = value;
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->ApplyAttributeList(value);
  } else if (name == "hscrollbarstyle") {
    m_sHorizontalScrollBarStyle = value;
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->ApplyAttributeList(value);
  } else if (name == "scrollstepsize") m_nScrollStepSize = ParseInt(value);
  else CControlUI::SetAttribute(name, value);
}

}  // namespace toolkit
