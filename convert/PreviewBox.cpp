#include "convert/PreviewBox.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace convert {
namespace {

std::atomic<double> g_previewPixelRatio{1.0};

}  // namespace

void SetPreviewPixelRatio(double ratio) {
  // A screen of less than one device pixel per layout pixel still gets whole-box pictures;
  // more than four would only make probes slower for nothing a row can show.
  g_previewPixelRatio.store(std::isfinite(ratio) ? std::clamp(ratio, 1.0, 4.0) : 1.0);
}

double PreviewPixelRatio() { return g_previewPixelRatio.load(); }

PictureSize PreviewBoxInDevicePixels() {
  const double ratio = PreviewPixelRatio();
  return {static_cast<int>(std::lround(kPreviewBoxWidth * ratio)),
          static_cast<int>(std::lround(kPreviewBoxHeight * ratio))};
}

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
