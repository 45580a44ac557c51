/*
 * Carries the state and default behaviour that all controls share: geometry, look, focus, events
 * and attributes. A setter that affects size or place goes through NeedParentUpdate, which tells
 * the parent, then asks the manager for a layout; one that affects looks alone calls Invalidate.
 * The layout comes back through SetPos, and painting through DoPaint, which calls the Paint steps
 * in a fixed order. Events enter at Event, pass the OnEvent subscribers, and climb from DoEvent to
 * the parent when not handled. Without a manager the setters still store their values, but nothing
 * is repainted or laid out.
 */
#include "ui/toolkit/CControlUI.h"

#include <QDebug>
#include <QPainterPath>

#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CRenderEngine.h"

namespace toolkit {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  // Every live manager forgets it; its own manager may already be gone.
  CPaintManagerUI::ForgetControl(this);
}

// The old manager reaps what it holds for this control before the pointer is replaced, since
// afterwards it could no longer be reached from here. Setting the same manager again skips that.
// DoInit comes last so that it can use both the manager and the parent.
void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  if (m_pManager && m_pManager != manager) m_pManager->ReapObjects(this);
  m_pManager = manager;
  m_pParent = parent;
  if (init && manager) DoInit();
}

void CControlUI::SetText(const std::string& text) {
  if (m_sText == text) return;
  m_sText = text;
  Invalidate();
}

void CControlUI::SetBkColor(uint32_t color) {
  m_dwBackColor = color;
  Invalidate();
}

void CControlUI::SetBorderColor(uint32_t color) {
  m_dwBorderColor = color;
  Invalidate();
}

void CControlUI::SetHairline(bool hairline) {
  m_bHairline = hairline;
  Invalidate();
}

void CControlUI::SetBorderSize(int size) {
  m_nBorderSize = size;
  Invalidate();
}

void CControlUI::SetBorderRound(UiSize round) {
  m_cxyBorderRound = round;
  Invalidate();
}

void CControlUI::SetBkImage(const std::string& image) {
  if (m_sBkImage == image) return;
  m_sBkImage = image;
  Invalidate();
}

// An inverted rectangle collapses to zero size at its left or top edge: left 10 and right 4 become
// left 10 and right 10.
void CControlUI::SetPos(UiRect rc, bool needInvalidate) {
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  // A layout places every visible control again; one that stays where it was asks for
  // no repaint, or each new row would repaint the whole window.
  if (rc == m_rcItem) return;
  // Invalidate works on m_rcItem, so it is called on both sides of the assignment: first for the
  // area being left, then for the area being taken.
  if (needInvalidate) Invalidate();
  m_rcItem = rc;
  if (needInvalidate) Invalidate();
  // A subscriber may move the control again; that second move must not call it back.
  if (!m_bInSizeEvent && !OnSize.IsEmpty()) {
    m_bInSizeEvent = true;
    OnSize(this);
    m_bInSizeEvent = false;
  }
}

void CControlUI::SetPadding(UiRect padding) {
  m_rcPadding = padding;
  NeedParentUpdate();
}

void CControlUI::SetFixedXY(UiSize xy) {
  m_cXY = xy;
  NeedParentUpdate();
}

// A negative width is ignored and the earlier one stays, while 0 is accepted and makes the width
// flexible. The other size setters below reject negative values in the same way.
void CControlUI::SetFixedWidth(int cx) {
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetMinWidth(int cx) {
  if (cx < 0) return;
  m_cxyMin.cx = cx;
  NeedParentUpdate();
}

void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0) return;
  m_cxyMax.cx = cx;
  NeedParentUpdate();
}

void CControlUI::SetMinHeight(int cy) {
  if (cy < 0) return;
  m_cxyMin.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0) return;
  m_cxyMax.cy = cy;
  NeedParentUpdate();
}

// The fixed size is returned as it is; the minimum and maximum are not applied here.
UiSize CControlUI::EstimateSize(UiSize available) {
  (void)available;
  return m_cxyFixed;
}

void CControlUI::SetFloat(bool floating) {
  m_bFloat = floating;
  NeedParentUpdate();
}

// The flag changes before NeedParentUpdate, so the parent and the manager already see the new
// state. The early return keeps repeated calls from asking for further layouts.
void CControlUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  m_bVisible = visible;
  // A hidden control still belongs to its manager, hence keepRegistration, unlike the change of
  // manager in SetManager.
  if (!visible && m_pManager) m_pManager->ReapObjects(this, /*keepRegistration=*/true);
  NeedParentUpdate();
}

void CControlUI::SetEnabled(bool enabled) {
  if (m_bEnabled == enabled) return;
  m_bEnabled = enabled;
  Invalidate();
}

void CControlUI::SetFocus() {
  if (m_pManager) m_pManager->SetFocus(this);
}

CControlUI* CControlUI::FindControlAt(UiPoint pt) {
  if (!IsVisible() || !m_bMouseEnabled || !m_rcItem.Contains(pt)) return nullptr;
  return this;
}

CControlUI* CControlUI::FindControlByName(const std::string& name) {
  return m_sName == name ? this : nullptr;
}

// With no subscriber the event goes straight to DoEvent; the emptiness test comes first so that
// the result of an empty source is never consulted.
void CControlUI::Event(TEventUI& event) {
  if (!OnEvent.IsEmpty() && !OnEvent(&event)) return;
  DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event) {
  // Focus events stop here. If they climbed to the parent, it would mark itself focused as well.
  if (event.Type == UIEVENT_SETFOCUS) {
    m_bFocused = true;
    Invalidate();
    return;
  }
  if (event.Type == UIEVENT_KILLFOCUS) {
    m_bFocused = false;
    Invalidate();
    return;
  }
  // A control without a menu of its own lets the request climb, so an ancestor with the menu
  // switched on can answer it and is then the sender of the notification.
  if (event.Type == UIEVENT_CONTEXTMENU && m_bMenuUsed && m_pManager) {
    m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
    return;
  }
  // The parent is entered at DoEvent, not Event, so its OnEvent subscribers are not called for an
  // event that climbs from a child.
  if (m_pParent) m_pParent->DoEvent(event);
}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::ReportUnknownAttribute(const std::string& name) const {
  qDebug().noquote() << "toolkit: attribute" << QString::fromStdString(name) << "ignored on"
                     << QString::fromStdString(GetClass()) << QString::fromStdString(m_sName);
}

void CControlUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "name") SetName(value);
  else if (name == "text") SetText(value);
  else if (name == "tooltip") SetToolTip(value);
  else if (name == "userdata") SetUserData(value);
  else if (name == "pos") {
    // The rectangle is split into offset and size: left 10, top 20, right 110, bottom 50 give
    // offset 10,20, width 100 and height 30. An inverted rectangle gives size 0, because the
    // setters would ignore a negative size and keep the old one.
    UiRect rc = ParseRect(value);
    SetFixedXY({rc.left, rc.top});
    SetFixedWidth(std::max(0, rc.right - rc.left));
    SetFixedHeight(std::max(0, rc.bottom - rc.top));
  } else if (name == "float") SetFloat(ParseBool(value));
  else if (name == "width") SetFixedWidth(ParseInt(value));
  else if (name == "height") SetFixedHeight(ParseInt(value));
  else if (name == "minwidth") SetMinWidth(ParseInt(value));
  else if (name == "minheight") SetMinHeight(ParseInt(value));
  else if (name == "maxwidth") SetMaxWidth(ParseInt(value));
  else if (name == "maxheight") SetMaxHeight(ParseInt(value));
  else if (name == "padding") SetPadding(ParseRect(value));
  else if (name == "visible") SetVisible(ParseBool(value));
  else if (name == "enabled") SetEnabled(ParseBool(value));
  else if (name == "mouse") SetMouseEnabled(ParseBool(value));
  else if (name == "keyboard") SetKeyboardEnabled(ParseBool(value));
  else if (name == "bkcolor" || name == "bkcolor1") SetBkColor(ParseColor(value));
  else if (name == "bordercolor") SetBorderColor(ParseColor(value));
  else if (name == "bordersize") SetBorderSize(ParseInt(value));
  else if (name == "borderround") SetBorderRound(ParseSize(value));
  else if (name == "hairline") SetHairline(ParseBool(value));
  else if (name == "bkimage") SetBkImage(value);
  else if (name == "menu") SetContextMenuUsed(ParseBool(value));
  else if (name == "tag") SetTag(static_cast<uintptr_t>(ParseInt(value)));
  else ReportUnknownAttribute(name);
}

// Each pair goes through the virtual SetAttribute, so a derived control also receives the names
// that only it knows.
void CControlUI::ApplyAttributeList(const std::string& list) {
  for (const auto& [name, value] : ParseAttributeList(list)) SetAttribute(name, value);
}

void CControlUI::DoPaint(QPainter& painter, const UiRect& paint) {
  if (!m_rcItem.Intersects(paint)) return;
  painter.save();
  // The rounding is a full corner diameter, so 8 gives a radius of 4. IntersectClip keeps the clip
  // already set on the painter, which a plain replacement would widen.
  if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
    QPainterPath path;
    path.addRoundedRect(QRectF(m_rcItem.left, m_rcItem.top, m_rcItem.GetWidth(), m_rcItem.GetHeight()),
                        m_cxyBorderRound.cx / 2.0, m_cxyBorderRound.cy / 2.0);
    painter.setClipPath(path, Qt::IntersectClip);
  }
  PaintBkColor(painter);
  PaintBkImage(painter);
  PaintStatusImage(painter);
  PaintText(painter);
  painter.restore();
  // The border and the ring are drawn after restore, outside the rounded clip, which would
  // otherwise cut into their corners.
  PaintBorder(painter);
  PaintFocusRing(painter);
}

void CControlUI::PaintFocusRing(QPainter& painter) {
  if (!m_bFocused || !m_pManager || !m_pManager->ShowsFocusRing() || HasFocusedLook()) return;
  const UiRect& rc = m_rcItem;
  // On an empty rectangle the strips below would fall outside the control, as the bottom one
  // starts a pixel above the bottom edge.
  if (rc.IsEmpty()) return;
  const uint32_t color = m_pManager->GetFocusRingColor();
  CRenderEngine::DrawColor(painter, {rc.left, rc.top, rc.right, rc.top + 1}, color);
  CRenderEngine::DrawColor(painter, {rc.left, rc.bottom - 1, rc.right, rc.bottom}, color);
  CRenderEngine::DrawColor(painter, {rc.left, rc.top, rc.left + 1, rc.bottom}, color);
  CRenderEngine::DrawColor(painter, {rc.right - 1, rc.top, rc.right, rc.bottom}, color);
}

// Hiding a container leaves its children's own flags set, so the whole parent chain is checked for
// visibility. An empty rectangle rules out a control that has not been given a place yet.
bool CControlUI::CanTakeKeyboardFocus() const {
  if (!IsFocusable() || !IsEnabled() || !IsKeyboardEnabled() || m_rcItem.IsEmpty()) return false;
  for (const CControlUI* c = this; c; c = c->GetParent())
    if (!c->IsVisible()) return false;
  return true;
}

void CControlUI::PaintBkColor(QPainter& painter) {
  // Colour 0 means no background at all and is also the initial value.
  if (m_dwBackColor == 0) return;
  // Only a control exactly one layout pixel wide or high counts as a rule: with the hairline flag
  // set, 200 by 1 is drawn as a hairline, while 200 by 2 is filled as usual.
  const bool rule = m_rcItem.GetWidth() == 1 || m_rcItem.GetHeight() == 1;
  if (m_bHairline && rule) {
    CRenderEngine::DrawHairlineRule(painter, m_rcItem, m_dwBackColor);
    return;
  }
  CRenderEngine::DrawColor(painter, m_rcItem, m_dwBackColor);
}

void CControlUI::PaintBkImage(QPainter& painter) {
  if (!m_sBkImage.empty()) DrawImage(painter, m_sBkImage);
}

void CControlUI::PaintBorder(QPainter& painter) {
  if (m_nBorderSize > 0 && m_dwBorderColor != 0)
    CRenderEngine::DrawBorder(painter, m_rcItem, m_nBorderSize, m_dwBorderColor, m_cxyBorderRound, m_bHairline);
}

bool CControlUI::DrawImage(QPainter& painter, const std::string& imageString) {
  return CRenderEngine::DrawImageString(painter, m_pManager, m_rcItem, imageString);
}

void CControlUI::Invalidate() {
  if (m_pManager && IsVisible()) m_pManager->Invalidate(m_rcItem);
}

// The parent hears of the change first, so it can drop any remembered places before the manager is
// asked for a new layout. A root control has no parent and only informs the manager.
void CControlUI::NeedParentUpdate() {
  if (m_pParent) m_pParent->OnChildSizeChanged(this);
  if (m_pManager) m_pManager->NeedUpdate();
  Invalidate();
}

void CControlUI::NeedUpdate() { NeedParentUpdate(); }

}  // namespace toolkit
