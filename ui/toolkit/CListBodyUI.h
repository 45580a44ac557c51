#pragma once
// The scrolling column of a list's rows. Rows that ask for their height are placed by
// adding heights up, once per row and again only from where rows came, went or changed;
// a layout or a scroll step lays out in full just the rows in view and finds them by
// bisection, and painting and hit tests look at those alone. A list of ten thousand rows
// costs what is on screen. A row out of view keeps the rectangle it had when it left
// (or none, if it never showed): GetRowRect says where any row lies.
#include <functional>
#include <vector>

#include "ui/toolkit/CVerticalLayoutUI.h"

namespace toolkit {

class CListBodyUI : public CVerticalLayoutUI {
 public:
  std::string GetClass() const override { return "ListBodyUI"; }

  bool AddAt(CControlUI* control, int index) override;
  bool RemoveAt(int index, bool doNotDestroy = false) override;
  void RemoveAll() override;
  void OnChildSizeChanged(CControlUI* child) override;

  // Where the row lies at the current scroll position, in view or not, as of the last
  // layout; empty for an index out of range.
  UiRect GetRowRect(int index) const;

  // Called by each layout with the index range [first, last) of the rows in view, before
  // they are placed: a list of light rows fills in those it is about to show (what it adds
  // to them is laid out by the same pass).
  using RowsInView = std::function<void(int first, int last)>;
  void SetRowsInViewHandler(RowsInView handler) { m_rowsInView = std::move(handler); }

 protected:
  UiSize ArrangeChildren(const UiRect& area, UiSize scroll) override;
  ChildRange ChildrenIn(const UiRect& rc) const override;
  UiRect PlaceOf(CControlUI* child) const override;

 private:
  // A row's place relative to the content's top-left before scrolling.
  struct Slot {
    int top = 0;
    int height = 0;
    int left = 0;
    int width = 0;
    int next = 0;            // where the row after it starts (its bottom padding included)
    int crossNeed = 0;       // the widest row so far, paddings included
    bool anyShown = false;   // a shown row lies at or before this one
  };
  // Brings the slots up to date from the first one that is not; false when a row floats
  // or shares the room left, which only the general layout can place.
  bool UpdateSlots(const UiRect& area);
  UiRect RectOf(size_t index, const UiRect& area, UiSize scroll) const;
  // The rows whose slot meets [top, bottom) in content coordinates.
  ChildRange SlotsIn(int top, int bottom) const;

  std::vector<Slot> m_slots;
  size_t m_validSlots = 0;
  int m_slotWidth = -1;
  int m_slotChildPadding = -1;
  // The general layout placed every row last time: their rectangles are all current.
  bool m_bGeneral = true;
  UiRect m_lastArea;
  UiSize m_lastScroll;
  // The rows laid out in full by the last layout, as an index range of m_items.
  int m_placedFirst = 0;
  int m_placedLast = 0;
  RowsInView m_rowsInView;
};

}  // namespace toolkit
