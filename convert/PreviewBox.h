#pragma once
// The size a preview picture is shown at: scaled down (never up) to fit the row's
// preview box with its aspect kept. The probe service makes previews at this size, and
// the window draws any picture it gets with the same rule.
namespace convert {

// The row's preview box.
inline constexpr int kPreviewBoxWidth = 136;
inline constexpr int kPreviewBoxHeight = 90;

struct PictureSize {
  int width = 0;
  int height = 0;
};

// Device pixels per layout pixel of the screen the window shows previews on (1 until the
// window says otherwise). Any thread may read it; the window sets it.
void SetPreviewPixelRatio(double ratio);
double PreviewPixelRatio();
// The preview box in device pixels at that ratio: the size pictures are made at, so a
// high-density screen draws them from pixels of their own rather than enlarged.
PictureSize PreviewBoxInDevicePixels();

// The scale factor is computed in single precision and the sizes truncated (at least one
// pixel), so a 1920x1080 picture fits 140x90 as 140x78. Zero sizes give zero.
PictureSize FitInside(int width, int height, int boxWidth, int boxHeight);

}  // namespace convert
