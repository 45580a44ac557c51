/*
 * Holds a position between 0 and a range, places two buttons and a thumb from it, and turns mouse
 * input into scrolling. User moves go through Scroll, which asks the owner to move when there is
 * one; the bar's own position changes in SetScrollPos and SetScrollRange. UpdateThumb computes the
 * rectangles that both the hit tests in DoEvent and the drawing in DoPaint rely on, so it has to
 * run after a change of item rectangle, range, position or button visibility.
 */
#include "ui/toolkit/CScrollBarUI.h"

#include <algorithm>

#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/CContainerUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CRenderEngine.h"

namespace toolkit {

namespace {
constexpr int kDefaultThickness = 16;
// Keeps the thumb large enough to grab when the range is long.
constexpr int kMinThumb = 12;
}  // namespace

CScrollBarUI::CScrollBarUI() { m_cxyFixed = {kDefaultThickness, 0}; }

void CScrollBarUI::SetHorizontal(bool horizontal) {
  // This return matters: a repeated call would swap the sizes back. A turn takes {16, 0} to {0,
  // 16}, and the default thickness fills in if the swapped value is 0.
  if (m_bHorizontal == horizontal) return;
  m_bHorizontal = horizontal;
  std::swap(m_cxyFixed.cx, m_cxyFixed.cy);
  if (m_bHorizontal && m_cxyFixed.cy == 0) m_cxyFixed.cy = kDefaultThickness;
  if (!m_bHorizontal && m_cxyFixed.cx == 0) m_cxyFixed.cx = kDefaultThickness;
}

int CScrollBarUI::GetThickness() const { return m_bHorizontal ? m_cxyFixed.cy : m_cxyFixed.cx; }

void CScrollBarUI::SetScrollRange(int range) {
  m_nRange = std::max(0, range);
  // A shorter range pulls the position in: at 80 of 100, a new range of 50 leaves it at 50. The
  // owner is not told.
  m_nScrollPos = std::clamp(m_nScrollPos, 0, m_nRange);
  UpdateThumb();
}

void CScrollBarUI::SetScrollPos(int pos) {
  pos = std::clamp(pos, 0, m_nRange);
  if (pos == m_nScrollPos) return;
  m_nScrollPos = pos;
  UpdateThumb();
  Invalidate();
}

void CScrollBarUI::SetPos(UiRect rc, bool needInvalidate) {
  // The base class goes first because UpdateThumb works from m_rcItem.
  CControlUI::SetPos(rc, needInvalidate);
  UpdateThumb();
}

void CScrollBarUI::UpdateThumb() {
  const UiRect& rc = m_rcItem;
  if (!m_bHorizontal) {
    // Buttons are squares as long as the bar is thick. A hidden one becomes an empty rectangle at
    // its end, so the track formula holds either way.
    const int side = rc.GetWidth();
    m_rcButton1 = m_bShowButton1 ? UiRect{rc.left, rc.top, rc.right, rc.top + side} : UiRect{rc.left, rc.top, rc.right, rc.top};
    m_rcButton2 = m_bShowButton2 ? UiRect{rc.left, rc.bottom - side, rc.right, rc.bottom} : UiRect{rc.left, rc.bottom, rc.right, rc.bottom};
    const int trackTop = m_rcButton1.bottom, trackBottom = m_rcButton2.top;
    const int track = std::max(0, trackBottom - trackTop);
    const int page = std::max(1, rc.GetHeight());
    // The thumb is to the track as the page is to page plus range. A bar 16 by 200 has a track of
    // 168; with range 300 the thumb is 168 * 200 / 500 = 67. The 64-bit product avoids overflow.
    int thumb = static_cast<int>(static_cast<long long>(track) * page / (page + m_nRange));
    // Raised to the minimum, but never longer than the track, so travel cannot be negative.
    thumb = std::min(track, std::max(thumb, kMinThumb));
    const int travel = track - thumb;
    // In the same example travel is 101, and position 150 gives an offset of 50. A range of 0
    // would divide by zero.
    const int offset = m_nRange > 0 ? static_cast<int>(static_cast<long long>(travel) * m_nScrollPos / m_nRange) : 0;
    m_rcThumb = {rc.left, trackTop + offset, rc.right, trackTop + offset + thumb};
  } else {
    // The same layout with the axes exchanged; a change in one branch needs its twin in the other.
    const int side = rc.GetHeight();
    m_rcButton1 = m_bShowButton1 ? UiRect{rc.left, rc.top, rc.left + side, rc.bottom} : UiRect{rc.left, rc.top, rc.left, rc.bottom};
    m_rcButton2 = m_bShowButton2 ? UiRect{rc.right - side, rc.top, rc.right, rc.bottom} : UiRect{rc.right, rc.top, rc.right, rc.bottom};
    const int trackLeft = m_rcButton1.right, trackRight = m_rcButton2.left;
    const int track = std::max(0, trackRight - trackLeft);
    const int page = std::max(1, rc.GetWidth());
    int thumb = static_cast<int>(static_cast<long long>(track) * page / (page + m_nRange));
    thumb = std::min(track, std::max(thumb, kMinThumb));
    const int travel = track - thumb;
    const int offset = m_nRange > 0 ? static_cast<int>(static_cast<long long>(travel) * m_nScrollPos / m_nRange) : 0;
    m_rcThumb = {trackLeft + offset, rc.top, trackLeft + offset + thumb, rc.bottom};
  }
}

void CScrollBarUI::Scroll(int delta) {
  if (!m_pOwner) {
    SetScrollPos(m_nScrollPos + delta);
    return;
  }
  // Starts from the owner's position so that the other axis keeps its value.
  UiSize pos = m_pOwner->GetScrollPos();
  if (m_bHorizontal) pos.cx += delta;
  else pos.cy += delta;
  m_pOwner->SetScrollPos(pos);
}

void CScrollBarUI::DoEvent(TEventUI& event) {
  if (!IsEnabled()) {
    if (m_pOwner) m_pOwner->DoEvent(event);
    return;
  }
  // A page step leaves one line of the old view in sight: 200 high with a line of 8 moves 192. It
  // is never less than one line.
  const int page = std::max(m_nLineSize, (m_bHorizontal ? m_rcItem.GetWidth() : m_rcItem.GetHeight()) - m_nLineSize);
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    // The second press of a quick pair arrives as a double click and has to scroll as well.
    case UIEVENT_DBLCLICK:
      if (m_rcButton1.Contains(event.ptMouse)) {
        m_uButton1State |= UISTATE_PUSHED;
        Scroll(-m_nLineSize);
      } else if (m_rcButton2.Contains(event.ptMouse)) {
        m_uButton2State |= UISTATE_PUSHED;
        Scroll(m_nLineSize);
      } else if (m_rcThumb.Contains(event.ptMouse)) {
        m_uThumbState |= UISTATE_CAPTURED | UISTATE_PUSHED;
        m_ptDragStart = event.ptMouse;
        m_nDragStartPos = m_nScrollPos;
      } else {
        // A press on the bare track pages towards the pointer.
        const bool before = m_bHorizontal ? event.ptMouse.x < m_rcThumb.left : event.ptMouse.y < m_rcThumb.top;
        Scroll(before ? -page : page);
      }
      Invalidate();
      return;
    case UIEVENT_BUTTONUP:
      m_uButton1State &= ~UISTATE_PUSHED;
      m_uButton2State &= ~UISTATE_PUSHED;
      m_uThumbState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
      Invalidate();
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_uThumbState & UISTATE_CAPTURED) {
        // Measured from the start of the drag, not from the last event, so rounding does not add
        // up. With range 300 and travel 101, 50 pixels move the position by 148.
        const int moved = m_bHorizontal ? event.ptMouse.x - m_ptDragStart.x : event.ptMouse.y - m_ptDragStart.y;
        const int track = m_bHorizontal ? m_rcButton2.left - m_rcButton1.right : m_rcButton2.top - m_rcButton1.bottom;
        const int thumb = m_bHorizontal ? m_rcThumb.GetWidth() : m_rcThumb.GetHeight();
        // At least 1, since a thumb that fills the track leaves no travel to divide by.
        const int travel = std::max(1, track - thumb);
        const int target = m_nDragStartPos + static_cast<int>(static_cast<long long>(moved) * m_nRange / travel);
        Scroll(target - m_nScrollPos);
      } else {
        const uint32_t hot1 = m_rcButton1.Contains(event.ptMouse) ? static_cast<uint32_t>(UISTATE_HOT) : 0u;
        const uint32_t hot2 = m_rcButton2.Contains(event.ptMouse) ? static_cast<uint32_t>(UISTATE_HOT) : 0u;
        const uint32_t hotThumb = m_rcThumb.Contains(event.ptMouse) ? static_cast<uint32_t>(UISTATE_HOT) : 0u;
        m_uButton1State = (m_uButton1State & ~UISTATE_HOT) | hot1;
        m_uButton2State = (m_uButton2State & ~UISTATE_HOT) | hot2;
        m_uThumbState = (m_uThumbState & ~UISTATE_HOT) | hotThumb;
        m_uBkState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      // Only the hot bits go; a captured thumb stays captured, so a drag can go on outside the
      // bar.
      m_uButton1State &= ~UISTATE_HOT;
      m_uButton2State &= ~UISTATE_HOT;
      m_uThumbState &= ~UISTATE_HOT;
      m_uBkState &= ~UISTATE_HOT;
      Invalidate();
      return;
    case UIEVENT_MOUSEENTER:
      m_uBkState |= UISTATE_HOT;
      Invalidate();
      return;
    default:
      if (m_pOwner) m_pOwner->DoEvent(event);
      else CControlUI::DoEvent(event);
  }
}

// False for an unknown suffix lets SetAttribute try its other names.
bool CScrollBarUI::SetPartImage(PartImages& part, const std::string& suffix, const std::string& value) {
  if (suffix == "normalimage") part.normal = value;
  else if (suffix == "hotimage") part.hot = value;
  else if (suffix == "pushedimage") part.pushed = value;
  else if (suffix == "disabledimage") part.disabled = value;
  else return false;
  return true;
}

void CScrollBarUI::SetAttribute(const std::string& name, const std::string& value) {
  auto startsWith = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  if (startsWith("button1") && SetPartImage(m_button1, name.substr(7), value)) return;
  if (startsWith("button2") && SetPartImage(m_button2, name.substr(7), value)) return;
  if (startsWith("thumb") && SetPartImage(m_thumb, name.substr(5), value)) return;
  if (startsWith("rail") && SetPartImage(m_rail, name.substr(4), value)) return;
  if (startsWith("bk") && name != "bkcolor" && name != "bkimage" && SetPartImage(m_bk, name.substr(2), value)) return;
  // A value is clamped to the range of that moment, so range has to be set first: 150 given while
  // the range is still 100 stays 100 after it grows.
  if (name == "hor") SetHorizontal(ParseBool(value));
  else if (name == "linesize") SetLineSize(ParseInt(value, 8));
  else if (name == "range") SetScrollRange(ParseInt(value));
  else if (name == "value") SetScrollPos(ParseInt(value));
  else if (name == "showbutton1") { m_bShowButton1 = ParseBool(value); UpdateThumb(); }
  else if (name == "showbutton2") { m_bShowButton2 = ParseBool(value); UpdateThumb(); }
  else CControlUI::SetAttribute(name, value);
}

void CScrollBarUI::PaintPart(QPainter& painter, const UiRect& rc, const PartImages& images, uint32_t state) {
  if (rc.IsEmpty()) return;
  const std::string* image = &images.normal;
  // A state without its own image falls through to the next, so a pushed part with no pushed image
  // can still show the hot one, and then the normal one.
  if (!IsEnabled() && !images.disabled.empty()) image = &images.disabled;
  else if ((state & UISTATE_PUSHED) && !images.pushed.empty()) image = &images.pushed;
  else if ((state & UISTATE_HOT) && !images.hot.empty()) image = &images.hot;
  if (!image->empty()) CRenderEngine::DrawImageString(painter, m_pManager, rc, *image);
}

void CScrollBarUI::DoPaint(QPainter& painter, const UiRect& paint) {
  if (!m_rcItem.Intersects(paint)) return;
  PaintBkColor(painter);
  PaintBkImage(painter);
  PaintPart(painter, m_rcItem, m_bk, m_uBkState);
  PaintPart(painter, m_rcButton1, m_button1, m_uButton1State);
  PaintPart(painter, m_rcButton2, m_button2, m_uButton2State);
  // With nothing to scroll the thumb is left out. The rail is drawn over the thumb, in the same
  // rectangle and state.
  if (m_nRange > 0) {
    PaintPart(painter, m_rcThumb, m_thumb, m_uThumbState);
    PaintPart(painter, m_rcThumb, m_rail, m_uThumbState);
  }
  PaintBorder(painter);
}

}  // namespace toolkit
