#include "ui/MenuPlacement.h"

namespace ui {
namespace {

// One axis: keep [start, start + length) inside [low, high).
int PlaceOnAxis(int start, int length, int low, int high) {
  if (start + length > high) start = high - length;
  if (start < low) start = low;
  return start;
}

}  // namespace

toolkit::UiRect PlacePopup(toolkit::UiPoint wish, toolkit::UiSize size, const toolkit::UiRect& workArea) {
  const int left = PlaceOnAxis(wish.x, size.cx, workArea.left, workArea.right);
  const int top = PlaceOnAxis(wish.y, size.cy, workArea.top, workArea.bottom);
  return {left, top, left + size.cx, top + size.cy};
}

toolkit::UiRect PlaceAtAnchor(const toolkit::UiRect& anchor, toolkit::UiSize size, int shadowRing,
                              const toolkit::UiRect& workArea) {
  constexpr int kGap = 2;
  int top = anchor.bottom + kGap - shadowRing;
  if (top + size.cy > workArea.bottom) {
    const int above = anchor.top - kGap + shadowRing - size.cy;
    // With no room above either, the side with more room wins.
    if (above >= workArea.top || anchor.top - workArea.top > workArea.bottom - anchor.bottom) top = above;
  }
  return PlacePopup({anchor.left - shadowRing, top}, size, workArea);
}

}  // namespace ui
