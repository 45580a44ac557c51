/*
 * Hooks the button's OnSize event to re-pin it to the edit; the handler keeps the bare edit
 * pointer, so the edit must live as long as the button can be placed.
 */
#include "ui/FolderField.h"

#include "ui/toolkit/CControlUI.h"

namespace ui {

void KeepButtonInsideEdit(toolkit::CControlUI* button, toolkit::CControlUI* edit) {
  if (!button || !edit) return;
  button->OnSize += [edit](void* param) {
    auto* placed = static_cast<toolkit::CControlUI*>(param);
    toolkit::UiRect rc = placed->GetPos();
    const toolkit::UiRect& box = edit->GetPos();
    const int width = rc.GetWidth();
    // With the edit ending at 500 and a button 24 wide, right becomes 496 and left 472.
    rc.right = box.right - 4;
    rc.left = rc.right - width;
    if (!(rc == placed->GetPos())) placed->SetPos(rc);
    return false;
  };
}

}  // namespace ui
