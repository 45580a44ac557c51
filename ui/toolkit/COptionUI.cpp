/*
 * Keeps an on/off state on top of a button and, through the manager's group lists, switches off
 * the other members when one is selected. Activate changes the state through Selected and then
 * sends the click, and arrow keys in DoEvent focus and activate a neighbour. SetManager, SetGroup
 * and the destructor keep the group list in step, and painting prefers the selected look to the
 * button's own.
 */
#include "ui/toolkit/COptionUI.h"

#include <algorithm>
#include <vector>

#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CRenderEngine.h"

namespace toolkit {

COptionUI::~COptionUI() {
  if (m_pManager && !m_sGroupName.empty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  // Done before the base call, while m_pManager still names the manager that is being left.
  if (m_pManager && m_pManager != manager && !m_sGroupName.empty())
    m_pManager->RemoveOptionGroup(m_sGroupName, this);
  CButtonUI::SetManager(manager, parent, init);
  if (manager && !m_sGroupName.empty()) {
    manager->AddOptionGroup(m_sGroupName, this);
    // Selecting again gets past the early return in Selected for a grouped option, so the members
    // already there are cleared, without notice.
    if (m_bSelected) Selected(true, false);
  }
}

void COptionUI::SetGroup(const std::string& group) {
  if (group == m_sGroupName) return;
  if (m_pManager && !m_sGroupName.empty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
  m_sGroupName = group;
  if (m_pManager && !m_sGroupName.empty()) m_pManager->AddOptionGroup(m_sGroupName, this);
  // A selected option clears its new group here; an unselected one returns at once.
  Selected(m_bSelected, false);
}

void COptionUI::Selected(bool selected, bool notify) {
  // Repeating a state is a no-op, except that a selected member of a group sweeps the group again.
  if (m_bSelected == selected && !(selected && !m_sGroupName.empty())) return;
  const bool changed = m_bSelected != selected;
  // Set before the others are cleared, so a handler of their "selectchanged" already sees this
  // option selected.
  m_bSelected = selected;
  if (selected && m_pManager && !m_sGroupName.empty()) {
    for (COptionUI* other : m_pManager->GetOptionGroup(m_sGroupName))
      if (other != this && other->IsSelected()) other->Selected(false, notify);
  }
  Invalidate();
  if (changed && notify && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
}

bool COptionUI::Activate() {
  if (!CControlUI::Activate()) return false;
  // Activating a grouped option only selects it; one without a group toggles.
  if (!m_sGroupName.empty()) Selected(true);
  else Selected(!m_bSelected);
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
  return true;
}

void COptionUI::DoEvent(TEventUI& event) {
  const bool back = event.chKey == VK_LEFT || event.chKey == VK_UP;
  const bool forward = event.chKey == VK_RIGHT || event.chKey == VK_DOWN;
  if (event.Type != UIEVENT_KEYDOWN || m_sGroupName.empty() || !m_pManager || !(back || forward)) {
    CButtonUI::DoEvent(event);
    return;
  }
  std::vector<COptionUI*> reachable;
  // This option is kept even when it cannot take keyboard focus, since the step is counted from
  // its place.
  for (COptionUI* option : m_pManager->GetOptionGroup(m_sGroupName))
    if (option == this || option->CanTakeKeyboardFocus()) reachable.push_back(option);
  // The group keeps the order the options were built in, which is their layout order.
  const auto at = std::find(reachable.begin(), reachable.end(), this);
  if (reachable.size() < 2 || at == reachable.end()) return;
  const size_t index = static_cast<size_t>(at - reachable.begin());
  const size_t count = reachable.size();
  // Wraps at both ends. Going back adds count - 1 because the index is unsigned: from 0 of 3, (0 +
  // 2) % 3 is 2.
  COptionUI* next = reachable[forward ? (index + 1) % count : (index + count - 1) % count];
  next->SetFocus();
  next->Activate();
}

uint32_t COptionUI::CurrentTextColor() const {
  // A colour of 0 means none was set; a disabled option uses the button's colour.
  if (m_bSelected && IsEnabled() && m_dwSelectedTextColor) return m_dwSelectedTextColor;
  return CButtonUI::CurrentTextColor();
}

void COptionUI::PaintBkColor(QPainter& painter) {
  if (m_bSelected && m_dwSelectedBkColor) {
    CRenderEngine::DrawColor(painter, m_rcItem, m_dwSelectedBkColor);
    return;
  }
  CButtonUI::PaintBkColor(painter);
}

void COptionUI::PaintStatusImage(QPainter& painter) {
  if (m_bSelected) {
    const std::string* image = &m_sSelectedImage;
    if ((m_uButtonState & UISTATE_HOT) && !m_sSelectedHotImage.empty()) image = &m_sSelectedHotImage;
    if (!image->empty()) {
      // When the selected image cannot be drawn, the button's own status image stands in.
      if (!DrawImage(painter, *image)) CButtonUI::PaintStatusImage(painter);
      else PaintForeImage(painter);
      if (!m_sSelectedForeImage.empty()) DrawImage(painter, m_sSelectedForeImage);
      return;
    }
  }
  CButtonUI::PaintStatusImage(painter);
  if (m_bSelected && !m_sSelectedForeImage.empty()) DrawImage(painter, m_sSelectedForeImage);
}

void COptionUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "group") SetGroup(value);
  else if (name == "selected") Selected(ParseBool(value), false);
  else if (name == "selectedimage") { m_sSelectedImage = value; Invalidate(); }
  else if (name == "selectedhotimage") { m_sSelectedHotImage = value; Invalidate(); }
  else if (name == "selectedforeimage") { m_sSelectedForeImage = value; Invalidate(); }
  else if (name == "selectedbkcolor") { m_dwSelectedBkColor = ParseColor(value); Invalidate(); }
  else if (name == "selectedtextcolor") { m_dwSelectedTextColor = ParseColor(value); Invalidate(); }
  else CButtonUI::SetAttribute(name, value);
}

}  // namespace toolkit
