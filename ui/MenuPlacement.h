#pragma once
// Where a popup goes: at the asked point, moved back inside the work area of its screen on
// every side, so neither a menu opened at the bottom-right corner nor the format chooser
// opened above the pointer runs off the screen.
#include "ui/toolkit/UIDefines.h"

namespace ui {

// The popup's rectangle for a top-left wish and a size. A popup larger than the work area
// starts at the work area's top (or left) edge.
toolkit::UiRect PlacePopup(toolkit::UiPoint wish, toolkit::UiSize size, const toolkit::UiRect& workArea);

// The rectangle of a popup that drops from a control, as a combo box's list does: its
// face (the popup without the shadow ring around it) starts at the control's left edge,
// just below it, or just above it where the space below is too small; then kept inside
// the work area like any popup.
toolkit::UiRect PlaceAtAnchor(const toolkit::UiRect& anchor, toolkit::UiSize size, int shadowRing,
                              const toolkit::UiRect& workArea);

}  // namespace ui
