#pragma once
// Where a popup goes: at the asked point, moved back inside the work area of its screen on
// every side, so neither a menu opened at the bottom-right corner nor the format chooser
// opened above the pointer runs off the screen.
#include "ui/toolkit/UIDefines.h"

namespace ui {

// The popup's rectangle for a top-left wish and a size. A popup larger than the work area
// starts at the work area's top (or left) edge.
toolkit::UiRect PlacePopup(toolkit::UiPoint wish, toolkit::UiSize size, const toolkit::UiRect& workArea);

}  // namespace ui
