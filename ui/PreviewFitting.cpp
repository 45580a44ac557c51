#include "ui/PreviewFitting.h"

#include <algorithm>

namespace ui {

toolkit::UiRect FitPreview(int width, int height, int boxWidth, int boxHeight) {
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return {};
  int drawnWidth = width;
  int drawnHeight = height;
  if (width > boxWidth || height > boxHeight) {
    const float scale = std::max(static_cast<float>(width) / static_cast<float>(boxWidth),
                                 static_cast<float>(height) / static_cast<float>(boxHeight));
    drawnWidth = static_cast<int>(static_cast<float>(width) / scale);
    drawnHeight = static_cast<int>(static_cast<float>(height) / scale);
    // Rounding in single precision may give one pixel too many; never leave the box.
    drawnWidth = std::clamp(drawnWidth, 1, boxWidth);
    drawnHeight = std::clamp(drawnHeight, 1, boxHeight);
  }
  const int left = (boxWidth - drawnWidth) / 2;
  const int top = (boxHeight - drawnHeight) / 2;
  return {left, top, left + drawnWidth, top + drawnHeight};
}

}  // namespace ui
