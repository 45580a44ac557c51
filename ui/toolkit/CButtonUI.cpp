/*
 * Turns mouse and key events into state bits and clicks, and picks colours and images from those
 * bits when painting. A press inside the button captures it, and a release that finds it captured
 * and the pointer still inside calls Activate, which sends the click through the manager. The
 * painting methods try the look of the current state and fall back where none is set. Disabling
 * the button clears the bits, which also cancels a press in progress.
 */
#include "ui/toolkit/CButtonUI.h"

#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CRenderEngine.h"

namespace toolkit {

CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

bool CButtonUI::Activate() {
  if (!CControlUI::Activate()) return false;
  // The handler may remove this button, so no member is touched after the notification. Without a
  // manager the call still returns true, but no click is sent.
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
  return true;
}

void CButtonUI::SetEnabled(bool enabled) {
  CControlUI::SetEnabled(enabled);
  // With the captured bit gone, a later release does not click. The hot bit goes too, so a button
  // enabled again under the pointer looks normal until the mouse next enters it.
  if (!enabled) m_uButtonState = 0;
}

void CButtonUI::SetNormalImage(const std::string& image) { m_sNormalImage = image; Invalidate(); }
void CButtonUI::SetHotImage(const std::string& image) { m_sHotImage = image; Invalidate(); }
void CButtonUI::SetPushedImage(const std::string& image) { m_sPushedImage = image; Invalidate(); }
void CButtonUI::SetFocusedImage(const std::string& image) { m_sFocusedImage = image; Invalidate(); }
void CButtonUI::SetDisabledImage(const std::string& image) { m_sDisabledImage = image; Invalidate(); }
void CButtonUI::SetForeImage(const std::string& image) { m_sForeImage = image; Invalidate(); }
void CButtonUI::SetHotForeImage(const std::string& image) { m_sHotForeImage = image; Invalidate(); }

void CButtonUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_KEYDOWN:
      // Other keys, or any key while the keyboard is disabled for this button, go on to the label
      // at the end.
      if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
        Activate();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    // Handled like a press, so the release that follows a double click sends a click as well.
    case UIEVENT_DBLCLICK:
      if (m_rcItem.Contains(event.ptMouse) && IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      // While captured, the pushed look follows the pointer out of the button and back in. The
      // captured bit stays set meanwhile, so coming back before the release still clicks.
      if (m_uButtonState & UISTATE_CAPTURED) {
        if (m_rcItem.Contains(event.ptMouse)) m_uButtonState |= UISTATE_PUSHED;
        else m_uButtonState &= ~UISTATE_PUSHED;
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if (m_uButtonState & UISTATE_CAPTURED) {
        // Both bits are cleared before Activate, so the click handler finds the button already
        // released.
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        // Last: the click handler may remove this button.
        if (m_rcItem.Contains(event.ptMouse)) Activate();
      }
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      // Cleared without asking whether the button is enabled, so the hot look cannot stay behind
      // once the pointer has left.
      m_uButtonState &= ~UISTATE_HOT;
      Invalidate();
      return;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

uint32_t CButtonUI::CurrentTextColor() const {
  if (!IsEnabled()) return CLabelUI::CurrentTextColor();
  // A colour of 0 means not set, and the search moves on: a pushed button without a pushed colour
  // takes the hot colour if it is hot too, then the focused one, then the label's.
  if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor) return m_dwPushedTextColor;
  if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor) return m_dwHotTextColor;
  if (IsFocused() && m_dwFocusedTextColor) return m_dwFocusedTextColor;
  return CLabelUI::CurrentTextColor();
}

void CButtonUI::PaintBkColor(QPainter& painter) {
  uint32_t color = m_dwBackColor;
  // Here the disabled colour comes first and focus plays no part. If the colour left at the end is
  // 0, no background is drawn.
  if (!IsEnabled() && m_dwDisabledBkColor) color = m_dwDisabledBkColor;
  else if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedBkColor) color = m_dwPushedBkColor;
  else if ((m_uButtonState & UISTATE_HOT) && m_dwHotBkColor) color = m_dwHotBkColor;
  if (color) CRenderEngine::DrawColor(painter, m_rcItem, color);
}

void CButtonUI::PaintStatusImage(QPainter& painter) {
  const std::string* image = &m_sNormalImage;
  // The first state that both applies and has an image wins; otherwise the normal image stays
  // chosen, so a hot button without a hot image does not go blank.
  if (!IsEnabled() && !m_sDisabledImage.empty()) image = &m_sDisabledImage;
  else if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.empty()) image = &m_sPushedImage;
  else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.empty()) image = &m_sHotImage;
  else if (IsFocused() && !m_sFocusedImage.empty()) image = &m_sFocusedImage;
  if (!image->empty()) DrawImage(painter, *image);
  // Drawn after the state image so that it lies on top of it.
  PaintForeImage(painter);
}

void CButtonUI::PaintForeImage(QPainter& painter) {
  const std::string* image = &m_sForeImage;
  // Only pushed and hot have their own variants; a disabled or focused button keeps m_sForeImage.
  if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedForeImage.empty()) image = &m_sPushedForeImage;
  else if ((m_uButtonState & UISTATE_HOT) && !m_sHotForeImage.empty()) image = &m_sHotForeImage;
  if (!image->empty()) DrawImage(painter, *image);
}

void CButtonUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "normalimage") SetNormalImage(value);
  else if (name == "hotimage") SetHotImage(value);
  else if (name == "pushedimage") SetPushedImage(value);
  else if (name == "focusedimage") SetFocusedImage(value);
  else if (name == "disabledimage") SetDisabledImage(value);
  else if (name == "foreimage") SetForeImage(value);
  else if (name == "hotforeimage") SetHotForeImage(value);
  else if (name == "pushedforeimage") { m_sPushedForeImage = value; Invalidate(); }
  else if (name == "hotbkcolor") SetHotBkColor(ParseColor(value));
  else if (name == "pushedbkcolor") SetPushedBkColor(ParseColor(value));
  else if (name == "disabledbkcolor") { m_dwDisabledBkColor = ParseColor(value); Invalidate(); }
  else if (name == "hottextcolor") SetHotTextColor(ParseColor(value));
  else if (name == "pushedtextcolor") SetPushedTextColor(ParseColor(value));
  else if (name == "focusedtextcolor") { m_dwFocusedTextColor = ParseColor(value); Invalidate(); }
  else CLabelUI::SetAttribute(name, value);
}

}  // namespace toolkit
