/*
 * Presents a window's widget as the parent of the controls drawn on it. The calls about children
 * start from TopControls, which goes from the widget to its window, that window's manager and the
 * root control, so count, index and hit test agree. The role follows the window's kind, and the
 * interfaces handed out come from AccessibleBridge's registry.
 */
#include "ui/toolkit/AccessibleHost.h"

#include "ui/toolkit/AccessibleBridge.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CWindowWnd.h"
#include "ui/toolkit/HostWidget.h"

namespace toolkit {

namespace {

CPaintManagerUI* ManagerOf(HostWidget* host) {
  return CPaintManagerUI::FromWindow(host ? host->Owner() : nullptr);
}

std::vector<CControlUI*> TopControls(HostWidget* host) {
  CPaintManagerUI* manager = ManagerOf(host);
  CControlUI* root = manager ? manager->GetRoot() : nullptr;
  // A window without a manager or root, or with a hidden root, has no children.
  if (!root || !root->IsVisible()) return {};
  // ExposedChildren gives what is below a control, so an exposed root has to be returned itself.
  if (AccessibleBridge::IsExposed(root)) return {root};
  return AccessibleBridge::ExposedChildren(root);
}

QAccessible::Role RoleOfKind(CWindowWnd::Kind kind) {
  switch (kind) {
    case CWindowWnd::Kind::Dialog: return QAccessible::Dialog;
    case CWindowWnd::Kind::Alert: return QAccessible::AlertMessage;
    case CWindowWnd::Kind::Menu: return QAccessible::PopupMenu;
    case CWindowWnd::Kind::Window: break;
  }
  return QAccessible::Window;
}

}  // namespace

AccessibleHost::AccessibleHost(HostWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}

HostWidget* AccessibleHost::Host() const { return static_cast<HostWidget*>(widget()); }

QAccessible::Role AccessibleHost::role() const {
  // The kind is read at each call and not in the constructor; without an owner the role is Window.
  CWindowWnd* window = Host()->Owner();
  return window ? RoleOfKind(window->GetKind()) : QAccessible::Window;
}

QString AccessibleHost::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) return Host()->windowTitle();
  return QAccessibleWidget::text(t);
}

int AccessibleHost::childCount() const { return static_cast<int>(TopControls(Host()).size()); }

QAccessibleInterface* AccessibleHost::child(int index) const {
  const std::vector<CControlUI*> controls = TopControls(Host());
  if (index < 0 || index >= static_cast<int>(controls.size())) return nullptr;
  return AccessibleBridge::ForControl(controls[static_cast<size_t>(index)]);
}

int AccessibleHost::indexOfChild(const QAccessibleInterface* child) const {
  const std::vector<CControlUI*> controls = TopControls(Host());
  // Pointers can be compared because ForControl returns the registered interface for a control it
  // has met.
  for (size_t i = 0; i < controls.size(); ++i)
    if (AccessibleBridge::ForControl(controls[i]) == child) return static_cast<int>(i);
  return -1;
}

QAccessibleInterface* AccessibleHost::childAt(int x, int y) const {
  for (CControlUI* control : TopControls(Host())) {
    QAccessibleInterface* iface = AccessibleBridge::ForControl(control);
    if (iface && iface->rect().contains(x, y)) return iface;
  }
  return nullptr;
}

QAccessibleInterface* AccessibleHost::focusChild() const {
  CPaintManagerUI* manager = ManagerOf(Host());
  CControlUI* focus = manager ? manager->GetFocus() : nullptr;
  if (!focus) return nullptr;
  auto* list = dynamic_cast<CListUI*>(focus);
  // Gives the same answer as FocusChanged announces: the current row if there is one, else the
  // list.
  if (list && list->GetCurSel() >= 0) {
    if (QAccessibleInterface* row = AccessibleBridge::ForRow(list, list->GetCurSel())) return row;
  }
  return AccessibleBridge::ForControl(focus);
}

}  // namespace toolkit
