/*
 * Makes the accessibility interfaces of controls, list rows and row progress bars on demand, and
 * sends the events that report changes to them. ForControl, ForRow and ForRowProgress look in one
 * process-wide registry and register a new interface with Qt when there is no id yet, so a later
 * call finds the same object. The announcing functions test Announcing first, then get an
 * interface and hand an event to Raise. ControlGone has to run while the control can still be cast
 * to its own type, and RowCountChanged once the list already reports its new count.
 */
#include "ui/toolkit/AccessibleBridge.h"

#include <QAccessibleValueChangeEvent>
#include <map>
#include <unordered_map>
#include <utility>

#include "ui/toolkit/AccessibleControl.h"
#include "ui/toolkit/AccessibleHost.h"
#include "ui/toolkit/AccessibleListRow.h"
#include "ui/toolkit/AccessibleRowProgress.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CContainerUI.h"
#include "ui/toolkit/CEditUI.h"
#include "ui/toolkit/CHorizontalLayoutUI.h"
#include "ui/toolkit/CLabelUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/COptionUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CWindowWnd.h"
#include "ui/toolkit/HostWidget.h"

namespace toolkit {

namespace {

using RowKey = std::pair<const CListUI*, int>;

// Ids are kept, not pointers: Qt owns a registered interface until deleteAccessibleInterface. The
// row maps are ordered by list and then index, so one list's rows lie side by side and go as a
// range.
struct Registry {
  std::unordered_map<const CControlUI*, QAccessible::Id> controls;
  std::map<RowKey, QAccessible::Id> rows;
  std::map<RowKey, QAccessible::Id> progresses;
};

Registry& Ids() {
  static Registry registry;
  return registry;
}

QAccessibleInterface* HostFactory(const QString& key, QObject* object) {
  (void)key;
  auto* host = dynamic_cast<HostWidget*>(object);
  return host ? new AccessibleHost(host) : nullptr;
}

// Drops the registered interfaces of a list's rows from an index on.
void ForgetRows(std::map<RowKey, QAccessible::Id>& ids, const CListUI* list, int from) {
  for (auto it = ids.lower_bound({list, from}); it != ids.end() && it->first.first == list;) {
    QAccessible::deleteAccessibleInterface(it->second);
    it = ids.erase(it);
  }
}

// Strips the pack's markup ("{b}+ Add files{/b}") from a text read aloud.
std::string PlainText(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  bool inTag = false;
  for (char c : text) {
    // An opening brace without its closing one swallows the rest of the text, while a closing
    // brace outside a tag is kept.
    if (c == '{') inTag = true;
    else if (c == '}' && inTag) inTag = false;
    else if (!inTag) plain += c;
  }
  // Trimmed after the tags are gone, so "{b} Open {/b}" gives "Open": first is 1, the last letter
  // is at 4, the length is 4.
  const size_t first = plain.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return plain.substr(first, plain.find_last_not_of(" \t") - first + 1);
}

bool ShownUpToWindow(const CControlUI* control) {
  for (const CControlUI* c = control; c; c = c->GetParent())
    if (!c->IsVisible()) return false;
  return true;
}

std::function<void(QAccessibleEvent*)>& Listener() {
  static std::function<void(QAccessibleEvent*)> listener;
  return listener;
}

void Raise(QAccessibleEvent& event) {
  QAccessible::updateAccessibility(&event);
  if (Listener()) Listener()(&event);
}

// Controls inside a list's rows are not in the tree: the row speaks for them.
bool InTree(const CControlUI* control) {
  if (!ShownUpToWindow(control)) return false;
  for (const CControlUI* c = control->GetParent(); c; c = c->GetParent())
    if (dynamic_cast<const CListUI*>(c)) return false;
  return true;
}

}  // namespace

void AccessibleBridge::Install() {
  static const bool installed = [] {
    QAccessible::installFactory(HostFactory);
    return true;
  }();
  (void)installed;
}

bool AccessibleBridge::IsExposed(const CControlUI* control) {
  if (!control) return false;
  // Tested before the text, so an empty edit or an icon button still counts.
  if (dynamic_cast<const CListUI*>(control) || dynamic_cast<const CButtonUI*>(control) ||
      dynamic_cast<const CEditUI*>(control))
    return true;
  if (dynamic_cast<const CLabelUI*>(control)) return !PlainText(control->GetText()).empty();
  // A strip of tabs: a row holding two or more options of one group.
  if (auto* strip = dynamic_cast<const CHorizontalLayoutUI*>(control)) {
    // Option groups are looked up in the manager, so a strip not yet attached to one is not
    // exposed.
    if (!control->GetManager()) return false;
    for (int i = 0; i < strip->GetCount(); ++i) {
      auto* option = dynamic_cast<COptionUI*>(strip->GetItemAt(i));
      if (option && !option->GetGroup().empty() &&
          control->GetManager()->GetOptionGroup(option->GetGroup()).size() >= 2)
        return true;
    }
  }
  return false;
}

std::vector<CControlUI*> AccessibleBridge::ExposedChildren(CControlUI* control) {
  std::vector<CControlUI*> found;
  auto* container = dynamic_cast<CContainerUI*>(control);
  // A list answers with nothing here: its children are rows, which come from ForRow.
  if (!container || dynamic_cast<CListUI*>(control)) return found;
  for (int i = 0; i < container->GetCount(); ++i) {
    CControlUI* child = container->GetItemAt(i);
    if (!child || !child->IsVisible()) continue;
    // The search stops at an exposed child; what is below it belongs to that child's own list of
    // children.
    if (IsExposed(child)) {
      found.push_back(child);
    } else {
      std::vector<CControlUI*> below = ExposedChildren(child);
      found.insert(found.end(), below.begin(), below.end());
    }
  }
  return found;
}

CControlUI* AccessibleBridge::ExposedParent(const CControlUI* control) {
  for (CControlUI* c = control ? control->GetParent() : nullptr; c; c = c->GetParent())
    if (IsExposed(c)) return c;
  return nullptr;
}

std::string AccessibleBridge::NameOf(const CControlUI* control) {
  if (!control) return {};
  // What is typed in an edit is its value, not its name, so an edit goes straight to the tooltip.
  if (!dynamic_cast<const CEditUI*>(control)) {
    std::string text = PlainText(control->GetText());
    if (!text.empty()) return text;
  }
  std::string tip = PlainText(control->GetToolTip());
  if (!tip.empty()) return tip;
  return control->GetAccessibleName();
}

std::string AccessibleBridge::RowText(CControlUI* row) {
  std::string text = PlainText(row ? row->GetText() : std::string());
  // An unnamed part adds no space: "report", "" and "2 MB" become "report 2 MB". A null row has no
  // children and gives an empty text.
  for (CControlUI* child : ExposedChildren(row)) {
    const std::string part = NameOf(child);
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

HostWidget* AccessibleBridge::HostOf(const CControlUI* control) {
  CPaintManagerUI* manager = control ? control->GetManager() : nullptr;
  CWindowWnd* window = manager ? manager->GetPaintWindow() : nullptr;
  return window ? dynamic_cast<HostWidget*>(window->GetHWND()) : nullptr;
}

QAccessibleInterface* AccessibleBridge::ForHostOf(const CControlUI* control) {
  HostWidget* host = HostOf(control);
  return host ? QAccessible::queryAccessibleInterface(host) : nullptr;
}

QAccessibleInterface* AccessibleBridge::ForControl(CControlUI* control) {
  // Asked on each call, before the registry: a label whose text became empty gives null now, yet
  // keeps its id for when it has text again.
  if (!IsExposed(control)) return nullptr;
  auto& ids = Ids().controls;
  auto it = ids.find(control);
  if (it != ids.end()) return QAccessible::accessibleInterface(it->second);
  auto* iface = new AccessibleControl(control);
  ids[control] = QAccessible::registerAccessibleInterface(iface);
  return iface;
}

QAccessibleInterface* AccessibleBridge::ForRow(CListUI* list, int index) {
  const AccessibleRowSource& source = list ? list->GetAccessibleRows() : AccessibleRowSource();
  const int count = !list ? 0 : source.IsSet() ? source.count() : list->GetCount();
  // Comes before the lookup, so an index past the end gives null even while its id is still
  // registered.
  if (index < 0 || index >= count) return nullptr;
  auto& ids = Ids().rows;
  auto it = ids.find({list, index});
  if (it != ids.end()) return QAccessible::accessibleInterface(it->second);
  auto* iface = new AccessibleListRow(list, index);
  ids[{list, index}] = QAccessible::registerAccessibleInterface(iface);
  return iface;
}

QAccessibleInterface* AccessibleBridge::ForRowProgress(CListUI* list, int index) {
  // Does the null and range tests, and puts the row in the registry before its progress.
  if (!ForRow(list, index)) return nullptr;
  auto& ids = Ids().progresses;
  auto it = ids.find({list, index});
  if (it != ids.end()) return QAccessible::accessibleInterface(it->second);
  auto* iface = new AccessibleRowProgress(list, index);
  ids[{list, index}] = QAccessible::registerAccessibleInterface(iface);
  return iface;
}

void AccessibleBridge::ControlGone(CControlUI* control) {
  Registry& registry = Ids();
  // Without this a new control at the same address would be answered with the old one's interface.
  auto it = registry.controls.find(control);
  if (it != registry.controls.end()) {
    QAccessible::deleteAccessibleInterface(it->second);
    registry.controls.erase(it);
  }
  if (auto* list = dynamic_cast<CListUI*>(control)) {
    ForgetRows(registry.progresses, list, 0);
    ForgetRows(registry.rows, list, 0);
  }
}

void AccessibleBridge::RowCountChanged(CListUI* list) {
  Registry& registry = Ids();
  // No rows means no progresses either, as ForRowProgress registers the row first and both maps
  // are cut at the same index.
  if (registry.rows.empty()) return;
  const AccessibleRowSource& source = list->GetAccessibleRows();
  const int count = source.IsSet() ? source.count() : list->GetCount();
  // From 10 rows down to 7, the entries 7, 8 and 9 go and 0 to 6 keep their ids.
  ForgetRows(registry.progresses, list, count);
  ForgetRows(registry.rows, list, count);
}

void AccessibleBridge::SetListener(std::function<void(QAccessibleEvent*)> listener) {
  Listener() = std::move(listener);
}

bool AccessibleBridge::Announcing() { return Listener() || QAccessible::isActive(); }

void AccessibleBridge::FocusChanged(CControlUI* control) {
  if (!Announcing() || !control) return;
  QAccessibleInterface* iface = nullptr;
  auto* list = dynamic_cast<CListUI*>(control);
  // With a row chosen the focus is told on the row, as AccessibleHost::focusChild answers; the
  // list itself speaks when there is none.
  if (list && list->GetCurSel() >= 0) iface = ForRow(list, list->GetCurSel());
  if (!iface) iface = ForControl(control);
  if (!iface) return;
  QAccessibleEvent event(iface, QAccessible::Focus);
  Raise(event);
}

void AccessibleBridge::NameChanged(CControlUI* control) {
  if (!Announcing() || !control || !InTree(control)) return;
  if (QAccessibleInterface* iface = ForControl(control)) {
    QAccessibleEvent event(iface, QAccessible::NameChanged);
    Raise(event);
  }
}

void AccessibleBridge::StateChanged(CControlUI* control, QAccessible::State changed) {
  if (!Announcing() || !control) return;
  // A control just hidden is announced as invisible when a screen reader has met it.
  if (!InTree(control) && !(changed.invisible && Ids().controls.count(control))) return;
  if (QAccessibleInterface* iface = ForControl(control)) {
    // The argument marks which states differ, not their new values; those are read from the
    // interface.
    QAccessibleStateChangeEvent event(iface, changed);
    Raise(event);
  }
}

void AccessibleBridge::RowStateChanged(CListUI* list, int index, QAccessible::State changed) {
  if (!Announcing()) return;
  // Only rows a screen reader has met: selecting every row of a long list must not make
  // an interface for each.
  auto known = Ids().rows.find({list, index});
  if (known == Ids().rows.end()) return;
  if (QAccessibleInterface* iface = QAccessible::accessibleInterface(known->second)) {
    QAccessibleStateChangeEvent event(iface, changed);
    Raise(event);
    // A row that lost the focus has the flag in changed too, so its present state decides whether
    // a focus event follows.
    if (changed.focused && iface->state().focused) {
      QAccessibleEvent focus(iface, QAccessible::Focus);
      Raise(focus);
    }
  }
}

void AccessibleBridge::RowChanged(CListUI* list, int index) {
  if (!Announcing()) return;
  QAccessibleInterface* row = ForRow(list, index);
  if (!row) return;
  QAccessibleEvent name(row, QAccessible::NameChanged);
  Raise(name);
  QAccessibleEvent description(row, QAccessible::DescriptionChanged);
  Raise(description);
  // The cast holds because ForRow registers nothing but AccessibleListRow objects in the rows map.
  auto* listRow = static_cast<AccessibleListRow*>(row);
  // -1 means no progress; 0 is a real value and is announced.
  if (listRow->Percent() >= 0) {
    if (QAccessibleInterface* progress = ForRowProgress(list, index)) {
      QAccessibleValueChangeEvent value(progress, listRow->Percent());
      Raise(value);
    }
  }
}

}  // namespace toolkit
