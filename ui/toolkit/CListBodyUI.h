#pragma once
// The scrolling column of a list's rows. Rows that ask for their height are placed by
// adding heights up; only the rows in the visible range are laid out in full, the others
// just get their rectangle. The rows stay sorted by position, so painting and hit tests
// find the visible ones by bisection: a list of ten thousand rows costs what is on screen.
#include "ui/toolkit/CVerticalLayoutUI.h"

namespace toolkit {

class CListBodyUI : public CVerticalLayoutUI {
 public:
  std::string GetClass() const override { return "ListBodyUI"; }

  bool AddAt(CControlUI* control, int index) override;
  void RemoveAll() override;

 protected:
  UiSize ArrangeChildren(const UiRect& area, UiSize scroll) override;
  ChildRange ChildrenIn(const UiRect& rc) const override;

 private:
  // The rows' rectangles ascend with their index: true after a layout of rows that all
  // asked for a height and none floating, false from any insertion until the next one.
  bool m_bRowsSorted = false;
};

}  // namespace toolkit
