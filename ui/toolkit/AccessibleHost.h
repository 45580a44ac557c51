#pragma once
// A window's one widget as a screen reader sees it: a window, dialog, alert or menu whose
// children are the controls drawn on it.
#include <QAccessibleWidget>

namespace toolkit {

class HostWidget;

class AccessibleHost : public QAccessibleWidget {
 public:
  explicit AccessibleHost(HostWidget* widget);

  QAccessible::Role role() const override;
  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

 private:
  HostWidget* Host() const;
};

}  // namespace toolkit
