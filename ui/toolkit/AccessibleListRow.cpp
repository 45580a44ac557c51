/*
 * Speaks for one row of a list, known by the list and an index, not by a row control. Name,
 * description and percent come from the list's row source where it offers them; otherwise the name
 * is read from the controls in the row. The row's one possible child is its progress, present
 * while Percent is 0 or more. The count may shrink between calls, so validity is worked out anew
 * each time.
 */
#include "ui/toolkit/AccessibleListRow.h"

#include <QWidget>

#include "ui/toolkit/AccessibleBridge.h"
#include "ui/toolkit/CCheckBoxUI.h"
#include "ui/toolkit/CListContainerElementUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CWindowWnd.h"
#include "ui/toolkit/HostWidget.h"

namespace toolkit {

namespace {

int RowCount(const CListUI* list) {
  const AccessibleRowSource& source = list->GetAccessibleRows();
  return source.IsSet() ? source.count() : list->GetCount();
}

bool InMenu(const CListUI* list) {
  CPaintManagerUI* manager = list->GetManager();
  CWindowWnd* window = manager ? manager->GetPaintWindow() : nullptr;
  return window && window->GetKind() == CWindowWnd::Kind::Menu;
}

// The check box a row holds (a menu's "keep on top"); pressing the row presses it.
CCheckBoxUI* CheckBoxOf(CControlUI* row) {
  for (CControlUI* child : AccessibleBridge::ExposedChildren(row))
    if (auto* box = dynamic_cast<CCheckBoxUI*>(child)) return box;
  return nullptr;
}

}  // namespace

bool AccessibleListRow::isValid() const { return index_ >= 0 && index_ < RowCount(list_); }

QWindow* AccessibleListRow::window() const {
  HostWidget* host = AccessibleBridge::HostOf(list_);
  return host ? host->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleListRow::parent() const { return AccessibleBridge::ForControl(list_); }

int AccessibleListRow::Percent() const {
  const AccessibleRowSource& source = list_->GetAccessibleRows();
  // -1 stands for no progress, and childCount and child go by it; 0 percent still counts as
  // progress.
  if (!isValid() || !source.percent) return -1;
  return source.percent(index_);
}

QAccessibleInterface* AccessibleListRow::child(int index) const {
  return index == 0 && Percent() >= 0 ? AccessibleBridge::ForRowProgress(list_, index_) : nullptr;
}

int AccessibleListRow::childCount() const { return Percent() >= 0 ? 1 : 0; }

int AccessibleListRow::indexOfChild(const QAccessibleInterface* child) const {
  // Without the null test, a null child on a row with no progress would match child(0), which is
  // null too, and give 0.
  return child && child == this->child(0) ? 0 : -1;
}

QAccessibleInterface* AccessibleListRow::childAt(int x, int y) const {
  QAccessibleInterface* progress = child(0);
  return progress && progress->rect().contains(x, y) ? progress : nullptr;
}

QString AccessibleListRow::text(QAccessible::Text t) const {
  if (!isValid()) return {};
  const AccessibleRowSource& source = list_->GetAccessibleRows();
  if (t == QAccessible::Name) {
    if (source.name) return QString::fromStdString(source.name(index_));
    return QString::fromStdString(AccessibleBridge::RowText(list_->GetItemAt(index_)));
  }
  if (t == QAccessible::Description && source.description)
    return QString::fromStdString(source.description(index_));
  return {};
}

QRect AccessibleListRow::rect() const {
  HostWidget* host = AccessibleBridge::HostOf(list_);
  CControlUI* row = list_->GetItemAt(index_);
  if (!host || !row) return {};
  // A row outside the view has no place on screen.
  const UiRect& pos = row->GetPos();
  const UiRect& view = list_->GetPos();
  // A row that just touches the edge is outside: with the view's top at 60, a row from 40 to 60
  // gives an empty rect, one from 40 to 61 its full rect.
  if (pos.bottom <= view.top || pos.top >= view.bottom) return {};
  return QRect(host->mapToGlobal(QPoint(pos.left, pos.top)), QSize(pos.GetWidth(), pos.GetHeight()));
}

QAccessible::Role AccessibleListRow::role() const {
  // A disabled row without words is a rule between groups of items.
  CControlUI* row = list_->GetItemAt(index_);
  // With a row source set the row keeps its item role, since its words need not be in the
  // controls.
  if (row && !row->IsEnabled() && !list_->GetAccessibleRows().IsSet() && AccessibleBridge::RowText(row).empty())
    return QAccessible::Separator;
  return InMenu(list_) ? QAccessible::MenuItem : QAccessible::ListItem;
}

QAccessible::State AccessibleListRow::state() const {
  QAccessible::State state;
  if (!isValid()) {
    state.invalid = true;
    return state;
  }
  // Null when the item is missing or of another type; the row then counts as not selected.
  auto* row = dynamic_cast<CListContainerElementUI*>(list_->GetItemAt(index_));
  state.selectable = true;
  state.focusable = true;
  state.selected = row && row->IsSelected();
  state.disabled = !list_->IsEnabled() || (row && !row->IsEnabled());
  // In a menu the hot row has the focus; in a list it is the current row, while the list itself is
  // focused.
  state.focused = InMenu(list_) ? row && row->IsHot() : list_->IsFocused() && list_->GetCurSel() == index_;
  state.offscreen = rect().isEmpty();
  if (CCheckBoxUI* box = CheckBoxOf(row)) {
    state.checkable = true;
    state.checked = box->IsSelected();
  }
  return state;
}

void* AccessibleListRow::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
  return nullptr;
}

QStringList AccessibleListRow::actionNames() const { return {pressAction()}; }

void AccessibleListRow::doAction(const QString& actionName) {
  if (actionName != pressAction() || !isValid() || !list_->IsEnabled()) return;
  CControlUI* row = list_->GetItemAt(index_);
  // The row's first check box takes the press; otherwise the row itself, if the list has an item
  // for it.
  if (CCheckBoxUI* box = CheckBoxOf(row)) box->Activate();
  else if (row) row->Activate();
}

}  // namespace toolkit
