#pragma once
// One toolkit control as a screen reader sees it: its role by the kind of control, its
// name, its states and, for what can be pressed, the press action.
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

namespace toolkit {

class CControlUI;

class AccessibleControl : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  explicit AccessibleControl(CControlUI* control) : control_(control) {}

  CControlUI* Control() const { return control_; }

  bool isValid() const override { return control_ != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text t, const QString& text) override;
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString& actionName) const override;

  // The role a control of this kind has (the window's kind decides for menus).
  static QAccessible::Role RoleOf(const CControlUI* control);

 private:
  CControlUI* control_;
};

}  // namespace toolkit
