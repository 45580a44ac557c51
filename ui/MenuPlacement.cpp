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

}  // namespace ui
