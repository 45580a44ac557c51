/*
 * Answers a screen reader's questions about a row's progress bar by asking the row itself. No
 * percentage is stored here: each query that needs the row looks it up again through Row, so the
 * answers follow the row as it changes or goes away.
 */
#include "ui/toolkit/AccessibleRowProgress.h"

#include "ui/toolkit/AccessibleBridge.h"
#include "ui/toolkit/AccessibleListRow.h"
#include "ui/toolkit/CListUI.h"

namespace toolkit {

namespace {

AccessibleListRow* Row(CListUI* list, int index) {
  // The cast is unchecked, so ForRow has to return an AccessibleListRow or null here.
  return static_cast<AccessibleListRow*>(AccessibleBridge::ForRow(list, index));
}

}  // namespace

bool AccessibleRowProgress::isValid() const {
  AccessibleListRow* row = Row(list_, index_);
  return row && row->Percent() >= 0;
}

QWindow* AccessibleRowProgress::window() const {
  AccessibleListRow* row = Row(list_, index_);
  return row ? row->window() : nullptr;
}

QAccessibleInterface* AccessibleRowProgress::parent() const { return Row(list_, index_); }

QString AccessibleRowProgress::text(QAccessible::Text t) const {
  // Past this check the row was found and its percentage is not negative, so the lookups below go
  // without a null test.
  if (!isValid()) return {};
  if (t == QAccessible::Value) return QStringLiteral("%1%").arg(Row(list_, index_)->Percent());
  if (t == QAccessible::Name) return Row(list_, index_)->text(QAccessible::Name);
  return {};
}

QRect AccessibleRowProgress::rect() const {
  AccessibleListRow* row = Row(list_, index_);
  return row ? row->rect() : QRect();
}

QAccessible::State AccessibleRowProgress::state() const {
  QAccessible::State state;
  state.invalid = !isValid();
  state.readOnly = true;
  return state;
}

void* AccessibleRowProgress::interface_cast(QAccessible::InterfaceType type) {
  // Qt reaches currentValue and the limits through this cast; without it the bar would have no
  // readable value.
  if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
  return nullptr;
}

QVariant AccessibleRowProgress::currentValue() const {
  AccessibleListRow* row = Row(list_, index_);
  // A row that shows no percentage reports a negative number, which becomes 0 so as not to fall
  // below minimumValue.
  return row ? std::max(0, row->Percent()) : 0;
}

}  // namespace toolkit
