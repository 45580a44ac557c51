#pragma once
// Where the toolkit meets the desktop's accessibility: the controls drawn on a window's one
// widget are offered to screen readers as if each were a widget of its own. This keeps
// one interface per control (and per list row) for as long as the control lives, so the
// ids a screen reader holds stay valid, and tells it when focus, a name, a state or a
// value changes. Nothing is built while no assistive technology listens.
#include <QAccessible>
#include <functional>
#include <string>
#include <vector>

namespace toolkit {

class CControlUI;
class CListUI;
class HostWidget;

class AccessibleBridge {
 public:
  // Makes every window's widget answer for its controls; once per process.
  static void Install();

  // The control's interface, made on first use; null for a control not exposed.
  static QAccessibleInterface* ForControl(CControlUI* control);
  static QAccessibleInterface* ForRow(CListUI* list, int index);
  static QAccessibleInterface* ForRowProgress(CListUI* list, int index);
  // The window widget's interface (the parent of its top controls).
  static QAccessibleInterface* ForHostOf(const CControlUI* control);
  static HostWidget* HostOf(const CControlUI* control);

  // Whether a control stands on its own to a screen reader: buttons, options, edits,
  // lists, labels with text and strips of tabs. Layouts around them are not shown.
  static bool IsExposed(const CControlUI* control);
  // The exposed controls below a control (or a window's root), in layout order, passing
  // through layouts that are not exposed; hidden ones are left out.
  static std::vector<CControlUI*> ExposedChildren(CControlUI* control);
  // The nearest exposed control above; null when the window itself is the parent.
  static CControlUI* ExposedParent(const CControlUI* control);
  // What a screen reader calls the control: its text, else its tooltip, else the name the
  // language pack gives controls drawn as an icon alone.
  static std::string NameOf(const CControlUI* control);
  // The name of a row read from its controls' texts.
  static std::string RowText(CControlUI* row);

  // The control is gone: its interface goes too (with a list's rows).
  static void ControlGone(CControlUI* control);
  // A list's row count changed: interfaces of rows past the end go.
  static void RowCountChanged(CListUI* list);

  // Changes are announced while the desktop's accessibility is active, and to a listener
  // of the process's own when one is set (null: none), also where the platform has no
  // accessibility.
  static void SetListener(std::function<void(QAccessibleEvent*)> listener);
  static bool Announcing();

  static void FocusChanged(CControlUI* control);
  static void NameChanged(CControlUI* control);
  static void StateChanged(CControlUI* control, QAccessible::State changed);
  static void RowStateChanged(CListUI* list, int index, QAccessible::State changed);
  static void RowChanged(CListUI* list, int index);
};

}  // namespace toolkit
