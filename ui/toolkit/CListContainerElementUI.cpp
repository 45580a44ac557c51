/*
 * Makes a horizontal layout behave as a row of a CListUI. The colours, images and text style for
 * its states come from the owner's TListInfoUI, fetched through Info at each paint. Presses and
 * keys go to the owner, which decides what is selected and calls SetSelectedState back on the
 * rows. Without an owner the row keeps its own selected flag and paints without the list's look.
 */
#include "ui/toolkit/CListContainerElementUI.h"

#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CRenderEngine.h"

namespace toolkit {

const TListInfoUI* CListContainerElementUI::Info() const { return m_pOwner ? m_pOwner->GetListInfo() : nullptr; }

int CListContainerElementUI::GetIndex() const {
  // The list renumbers rows only when asked, after rows before this one came or went.
  if (m_pOwner) m_pOwner->RenumberRows();
  return m_iIndex;
}

bool CListContainerElementUI::Select(bool select) {
  if (!m_pOwner) {
    SetSelectedState(select);
    return true;
  }
  // The request goes through the list so that m_iCurSel and the other rows stay in step.
  // Deselecting reaches the list only for its current row, as a selection of -1.
  const int index = GetIndex();
  if (select) return m_pOwner->SelectItem(index);
  if (m_pOwner->GetCurSel() == index) return m_pOwner->SelectItem(-1);
  return false;
}

// Sends no notification and leaves the list's m_iCurSel alone, so the list can call it on many
// rows and then send a single itemselect.
void CListContainerElementUI::SetSelectedState(bool selected) {
  if (m_bSelected == selected) return;
  m_bSelected = selected;
  Invalidate();
}

uint32_t CListContainerElementUI::GetStateTextColor() const {
  const TListInfoUI* info = Info();
  if (!info) return 0;
  // A state whose colour is 0 falls through to the next: a row both selected and hot, with no
  // selected colour set, gets the hot one. A result of 0 leaves the choice to the caller.
  if (!IsEnabled() && info->dwDisabledTextColor) return info->dwDisabledTextColor;
  if (m_bSelected && info->dwSelectedTextColor) return info->dwSelectedTextColor;
  if (m_bHot && info->dwHotTextColor) return info->dwHotTextColor;
  return info->dwTextColor;
}

UiSize CListContainerElementUI::EstimateSize(UiSize available) {
  // UpdateSlots of the list body gives up at a visible row of height 0 and lays out all rows the
  // general way. Without a manager the height used instead is 12 + 10 = 22.
  UiSize size = CHorizontalLayoutUI::EstimateSize(available);
  // Rows never share the list's height: one without a height gets a line's worth.
  if (size.cy == 0) size.cy = (m_pManager ? m_pManager->GetDefaultFontHeight() : 12) + 10;
  return size;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      if (IsEnabled()) {
        // The notice goes out before the selection moves, so its handler still sees the old one.
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
        // The click handler may have taken the row out of its list.
        if (m_pOwner && m_pOwner->GetItemIndex(this) >= 0) m_pOwner->SelectWithKeys(GetIndex(), event.wKeyState);
        Invalidate();
      }
      return;
    case UIEVENT_RBUTTONDOWN:
      // A right press on one of several selected rows keeps them all.
      if (IsEnabled() && m_pOwner && !m_bSelected) Select();
      return;
    case UIEVENT_DBLCLICK:
      if (IsEnabled() && m_pManager) m_pManager->SendNotify(this, "itemactivate");
      return;
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEMOVE:
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_bHot = true;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      // Moving onto a child control is not leaving the row.
      if (!m_rcItem.Contains(event.ptMouse)) {
        m_bHot = false;
        Invalidate();
      }
      return;
    case UIEVENT_KEYDOWN:
      if (m_pOwner) {
        m_pOwner->DoEvent(event);
        return;
      }
      break;
    default:
      break;
  }
  CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::PaintBkColor(QPainter& painter) {
  const TListInfoUI* info = Info();
  uint32_t color = m_dwBackColor;
  if (info) {
    // The order is that of the text colour, but the row's own back colour comes before the list's
    // plain dwBkColor.
    if (!IsEnabled() && info->dwDisabledBkColor) color = info->dwDisabledBkColor;
    else if (m_bSelected && info->dwSelectedBkColor) color = info->dwSelectedBkColor;
    else if (m_bHot && info->dwHotBkColor) color = info->dwHotBkColor;
    else if (!color) color = info->dwBkColor;
  }
  if (color) CRenderEngine::DrawColor(painter, m_rcItem, color);
}

void CListContainerElementUI::PaintBkImage(QPainter& painter) {
  const TListInfoUI* info = Info();
  const std::string* image = &m_sBkImage;
  if (info) {
    if (!IsEnabled() && !info->sDisabledImage.empty()) image = &info->sDisabledImage;
    else if (m_bSelected && !info->sSelectedImage.empty()) image = &info->sSelectedImage;
    else if (m_bHot && !info->sHotImage.empty()) image = &info->sHotImage;
    else if (image->empty()) image = &info->sBkImage;
  }
  if (!image->empty()) DrawImage(painter, *image);
}

void CListContainerElementUI::PaintBorder(QPainter& painter) {
  CHorizontalLayoutUI::PaintBorder(painter);
  const TListInfoUI* info = Info();
  if (info && info->dwLineColor)
    CRenderEngine::DrawColor(painter, {m_rcItem.left, m_rcItem.bottom - 1, m_rcItem.right, m_rcItem.bottom}, info->dwLineColor);
}

void CListLabelElementUI::PaintText(QPainter& painter) {
  if (m_sText.empty()) return;
  const TListInfoUI* info = Info();
  UiRect rc = m_rcItem;
  int font = -1;
  uint32_t style = DT_VCENTER | DT_SINGLELINE;
  bool html = false;
  if (info) {
    rc.Deflate(info->rcTextPadding);
    font = info->nFont;
    style = info->uTextStyle;
    html = info->bShowHtml;
  }
  // The result is 0 without a list as well as when the list sets no colour.
  uint32_t color = GetStateTextColor();
  if (!color) color = m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000u;
  if (html) CRenderEngine::DrawHtmlText(painter, m_pManager, rc, m_sText, color, font, style);
  else CRenderEngine::DrawText(painter, m_pManager, rc, m_sText, color, font, style);
}

}  // namespace toolkit
