/*
 * Answers a screen reader's questions about one control by reading the control at the time of each
 * call; the pointer to it is the object's whole state. Steps up and down the tree go through
 * AccessibleBridge, which gives the same interface for the same control, so indexOfChild can
 * compare pointers. RoleOf decides the role from the control's type, its window and its group, and
 * state picks its flags to match. Input comes back through setText and doAction, which do nothing
 * on a disabled control.
 */
#include "ui/toolkit/AccessibleControl.h"

#include <QWidget>

#include "ui/toolkit/AccessibleBridge.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CCheckBoxUI.h"
#include "ui/toolkit/CEditUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/COptionUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CWindowWnd.h"
#include "ui/toolkit/HostWidget.h"

namespace toolkit {

namespace {

bool InMenu(const CControlUI* control) {
  CPaintManagerUI* manager = control->GetManager();
  CWindowWnd* window = manager ? manager->GetPaintWindow() : nullptr;
  return window && window->GetKind() == CWindowWnd::Kind::Menu;
}

bool IsPageTab(const CControlUI* control) {
  auto* option = dynamic_cast<const COptionUI*>(control);
  // Exposure is tested first because RoleOf answers PageTabList for a plain layout too.
  return option && AccessibleBridge::IsExposed(option->GetParent()) &&
         AccessibleControl::RoleOf(option->GetParent()) == QAccessible::PageTabList;
}

}  // namespace

QAccessible::Role AccessibleControl::RoleOf(const CControlUI* control) {
  if (!control) return QAccessible::NoRole;
  // The order matters where a control passes more than one of these tests: the first match wins,
  // so the narrow kinds stand before plain buttons and containers.
  if (dynamic_cast<const CListUI*>(control)) return InMenu(control) ? QAccessible::PopupMenu : QAccessible::List;
  if (dynamic_cast<const CEditUI*>(control)) return QAccessible::EditableText;
  if (dynamic_cast<const CCheckBoxUI*>(control)) return QAccessible::CheckBox;
  if (auto* option = dynamic_cast<const COptionUI*>(control)) {
    if (IsPageTab(control)) return QAccessible::PageTab;
    // An option without a group switches on its own, like a check box; in a group it is one choice
    // of several.
    return option->GetGroup().empty() ? QAccessible::CheckBox : QAccessible::RadioButton;
  }
  if (dynamic_cast<const CButtonUI*>(control)) return InMenu(control) ? QAccessible::MenuItem : QAccessible::Button;
  if (dynamic_cast<const CContainerUI*>(control)) return QAccessible::PageTabList;
  return QAccessible::StaticText;
}

QWindow* AccessibleControl::window() const {
  HostWidget* host = AccessibleBridge::HostOf(control_);
  return host ? host->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleControl::parent() const {
  if (CControlUI* above = AccessibleBridge::ExposedParent(control_)) return AccessibleBridge::ForControl(above);
  return AccessibleBridge::ForHostOf(control_);
}

QAccessibleInterface* AccessibleControl::child(int index) const {
  if (auto* list = dynamic_cast<CListUI*>(control_)) return AccessibleBridge::ForRow(list, index);
  // Collected anew on each call, so an index may mean another control once one is shown or hidden.
  const std::vector<CControlUI*> children = AccessibleBridge::ExposedChildren(control_);
  if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
  return AccessibleBridge::ForControl(children[static_cast<size_t>(index)]);
}

int AccessibleControl::childCount() const {
  if (auto* list = dynamic_cast<CListUI*>(control_)) {
    const AccessibleRowSource& source = list->GetAccessibleRows();
    return source.IsSet() ? source.count() : list->GetCount();
  }
  return static_cast<int>(AccessibleBridge::ExposedChildren(control_).size());
}

int AccessibleControl::indexOfChild(const QAccessibleInterface* child) const {
  const int count = childCount();
  // On a list this makes and registers the interface of each row up to the match.
  for (int i = 0; i < count; ++i)
    if (this->child(i) == child) return i;
  return -1;
}

QAccessibleInterface* AccessibleControl::childAt(int x, int y) const {
  const int count = childCount();
  for (int i = 0; i < count; ++i) {
    QAccessibleInterface* c = child(i);
    // A row scrolled out of view has an empty rect, so it cannot be hit.
    if (c && c->rect().contains(x, y)) return c;
  }
  return nullptr;
}

QString AccessibleControl::text(QAccessible::Text t) const {
  if (!control_) return {};
  switch (t) {
    case QAccessible::Name:
      return QString::fromStdString(AccessibleBridge::NameOf(control_));
    case QAccessible::Description: {
      // The tooltip says more than a name taken from the text.
      const QString tip = QString::fromStdString(control_->GetToolTip());
      // An icon button named by its tooltip gives no description, or the same words would be read
      // twice.
      return tip == text(QAccessible::Name) ? QString() : tip;
    }
    case QAccessible::Value:
      if (dynamic_cast<CEditUI*>(control_)) return QString::fromStdString(control_->GetText());
      return {};
    default:
      return {};
  }
}

void AccessibleControl::setText(QAccessible::Text t, const QString& text) {
  auto* edit = dynamic_cast<CEditUI*>(control_);
  if (edit && t == QAccessible::Value && edit->IsEnabled() && !edit->IsReadOnly())
    control_->SetText(text.toStdString());
}

QRect AccessibleControl::rect() const {
  HostWidget* host = AccessibleBridge::HostOf(control_);
  if (!host) return {};
  const UiRect& pos = control_->GetPos();
  // Positions count from the widget's corner: with that corner at 300,200 on screen, a control at
  // 10,20 is reported at 310,220.
  return QRect(host->mapToGlobal(QPoint(pos.left, pos.top)), QSize(pos.GetWidth(), pos.GetHeight()));
}

QAccessible::Role AccessibleControl::role() const { return RoleOf(control_); }

QAccessible::State AccessibleControl::state() const {
  QAccessible::State state;
  if (!control_) {
    state.invalid = true;
    return state;
  }
  bool shown = true;
  for (const CControlUI* c = control_; c; c = c->GetParent())
    if (!c->IsVisible()) shown = false;
  state.invisible = !shown;
  state.disabled = !control_->IsEnabled();
  state.focusable = control_->IsFocusable();
  state.focused = control_->IsFocused();
  if (auto* option = dynamic_cast<COptionUI*>(control_)) {
    // A tab is selected, other options are checked; the flags must fit the role.
    if (role() == QAccessible::PageTab) {
      state.selectable = true;
      state.selected = option->IsSelected();
    } else {
      state.checkable = true;
      state.checked = option->IsSelected();
    }
  }
  if (auto* list = dynamic_cast<CListUI*>(control_)) state.multiSelectable = list->IsMultiSelect();
  if (auto* edit = dynamic_cast<CEditUI*>(control_)) {
    // A disabled edit reports read-only too, in step with setText.
    state.readOnly = edit->IsReadOnly() || !control_->IsEnabled();
    state.editable = !state.readOnly;
  }
  return state;
}

void* AccessibleControl::interface_cast(QAccessible::InterfaceType type) {
  // The cast matters: the action part lies at another address than the object's first base, and Qt
  // takes the void pointer as the action interface.
  if (type == QAccessible::ActionInterface && !actionNames().isEmpty())
    return static_cast<QAccessibleActionInterface*>(this);
  return nullptr;
}

QStringList AccessibleControl::actionNames() const {
  if (dynamic_cast<CButtonUI*>(control_)) return {pressAction()};
  if (control_ && control_->IsFocusable()) return {setFocusAction()};
  return {};
}

void AccessibleControl::doAction(const QString& actionName) {
  if (!control_ || !control_->IsEnabled()) return;
  // The type is tested again, since the name comes from the caller and may be one that actionNames
  // did not offer.
  if (actionName == pressAction() && dynamic_cast<CButtonUI*>(control_)) {
    control_->Activate();
  } else if (actionName == setFocusAction() && control_->IsFocusable()) {
    control_->SetFocus();
  }
}

QStringList AccessibleControl::keyBindingsForAction(const QString& actionName) const {
  (void)actionName;
  return {};
}

}  // namespace toolkit
