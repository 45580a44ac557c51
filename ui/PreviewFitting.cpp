/*
 * Centres the size that FitInside returns; halving rounds down, so an odd spare pixel falls to the
 * right or bottom.
 */
#include "ui/PreviewFitting.h"

#include "convert/PreviewBox.h"

namespace ui {

toolkit::UiRect FitPreview(int width, int height, int boxWidth, int boxHeight) {
  const convert::PictureSize drawn = convert::FitInside(width, height, boxWidth, boxHeight);
  if (drawn.width == 0) return {};
  const int left = (boxWidth - drawn.width) / 2;
  const int top = (boxHeight - drawn.height) / 2;
  return {left, top, left + drawn.width, top + drawn.height};
}

}  // namespace ui
