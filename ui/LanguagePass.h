#pragma once
// Puts the language pack's texts on a built layout: a named control whose layout gives it
// a text gets the pack's text for its name, and one with a tooltip the text for its name +
// "_tip". What the layout leaves empty stays empty, so two controls sharing a name (the
// about box's two close buttons) keep their own roles.
namespace toolkit {
class CControlUI;
}

namespace ui {

// Every control of the tree below root, root included. Does nothing without a pack.
void ApplyLanguagePass(toolkit::CControlUI* root);
// The one control.
void ApplyLanguageTexts(toolkit::CControlUI* control);
// A control the window registers for the pack (the status line): its layout may leave it
// empty for code to fill, so the pack's text and tooltip apply whenever the pack has them.
void ApplyRegisteredTexts(toolkit::CControlUI* control);

}  // namespace ui
