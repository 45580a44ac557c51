#pragma once
// Where a preview picture goes inside its box: scaled down (never up) to fit with its
// aspect kept, and centred.
#include "ui/toolkit/UIDefines.h"

namespace ui {

// The rectangle, relative to the box's top-left, of a width x height picture in a box of
// boxWidth x boxHeight. The scale factor is computed in single precision and the sizes
// truncated, so a 1920x1080 frame in 140x90 is drawn 140x78 at 0,6.
toolkit::UiRect FitPreview(int width, int height, int boxWidth, int boxHeight);

}  // namespace ui
