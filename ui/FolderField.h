#pragma once
// The output folder field: a read-only edit with the folder button floating inside its
// right end, on the convert page and on the options page alike.
namespace toolkit {
class CControlUI;
}

namespace ui {

// Keeps the button inside the edit's right end whatever the window's width: each time
// the button is placed, it moves to 4 pixels left of the edit's right edge, keeping its
// width, top and bottom.
void KeepButtonInsideEdit(toolkit::CControlUI* button, toolkit::CControlUI* edit);

}  // namespace ui
