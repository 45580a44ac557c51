#pragma once
// One row of a list as a screen reader sees it: a list item (a menu item in a menu) named
// by the list's row source or by the row's texts, selected like the row, pressed like a
// click on it, holding a progress bar while the row shows a percentage.
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

namespace toolkit {

class CListUI;

class AccessibleListRow : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  AccessibleListRow(CListUI* list, int index) : list_(list), index_(index) {}

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // The row's percentage; negative when it shows none.
  int Percent() const;

 private:
  CListUI* list_;
  int index_;
};

}  // namespace toolkit
