/*
 * Presents a list row's percentage to assistive tools as a read-only, childless element with a
 * value from 0 to 100. It keeps just the list and the row's index and looks the row up when a
 * query needs it, so an object may outlast the percentage it shows and then reports itself
 * invalid.
 */
#pragma once
// The percentage of a list row that is being worked on, as a progress bar.
#include <QAccessibleInterface>
#include <QAccessibleValueInterface>

namespace toolkit {

class CListUI;

class AccessibleRowProgress : public QAccessibleInterface, public QAccessibleValueInterface {
 public:
  AccessibleRowProgress(CListUI* list, int index) : list_(list), index_(index) {}

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::ProgressBar; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QVariant currentValue() const override;
  // Ignored: the bar reports progress and cannot be moved from outside.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return 100; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  // Together these identify the row. The index is not adjusted, so the object stands for a
  // position in the list, not for a particular item.
  CListUI* list_;
  int index_;
};

}  // namespace toolkit
