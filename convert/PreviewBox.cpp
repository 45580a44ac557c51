#include "convert/PreviewBox.h"

#include <algorithm>

namespace convert {

PictureSize FitInside(int width, int height, int boxWidth, int boxHeight) {
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return {};
  if (width <= boxWidth && height <= boxHeight) return {width, height};
  const float scale = std::max(static_cast<float>(width) / static_cast<float>(boxWidth),
                               static_cast<float>(height) / static_cast<float>(boxHeight));
  // Rounding in single precision may give one pixel too many; never leave the box.
  return {std::clamp(static_cast<int>(static_cast<float>(width) / scale), 1, boxWidth),
          std::clamp(static_cast<int>(static_cast<float>(height) / scale), 1, boxHeight)};
}

}  // namespace convert
