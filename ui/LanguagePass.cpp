/*
 * Walks a control tree from its root and sets the texts the language pack has for each named
 * control. The keys come from the name: "btnDel" is looked up as "btnDel", "btnDel_tip" and
 * "btnDel_name". An empty answer leaves the control as it was.
 */
#include "ui/LanguagePass.h"

#include <string>

#include "app/LanguagePacks.h"
#include "ui/toolkit/CContainerUI.h"
#include "ui/toolkit/CListUI.h"

namespace ui {

void ApplyLanguageTexts(toolkit::CControlUI* control) {
  if (!control || control->GetName().empty() || !app::HasLanguages()) return;
  if (!control->GetText().empty()) {
    const std::string text = app::GetText(control->GetName());
    if (!text.empty()) control->SetText(text);
  }
  if (!control->GetToolTip().empty()) {
    const std::string tip = app::GetText(control->GetName() + "_tip");
    if (!tip.empty()) control->SetToolTip(tip);
  }
  // A control drawn as an icon alone still has a name for a screen reader.
  const std::string name = app::GetText(control->GetName() + "_name");
  if (!name.empty()) control->SetAccessibleName(name);
}

void ApplyRegisteredTexts(toolkit::CControlUI* control) {
  if (!control || control->GetName().empty() || !app::HasLanguages()) return;
  // The control's present text is not tested here, so an empty one is filled too.
  const std::string text = app::GetText(control->GetName());
  if (!text.empty()) control->SetText(text);
  const std::string tip = app::GetText(control->GetName() + "_tip");
  if (!tip.empty()) control->SetToolTip(tip);
  const std::string name = app::GetText(control->GetName() + "_name");
  if (!name.empty()) control->SetAccessibleName(name);
}

// JobRows::Fill runs this before it writes the job's values, so the pack's texts do not replace
// them.
void ApplyLanguagePass(toolkit::CControlUI* root) {
  if (!root || !app::HasLanguages()) return;
  ApplyLanguageTexts(root);
  auto* container = dynamic_cast<toolkit::CContainerUI*>(root);
  if (!container) return;
  // The header is visited apart from the items; a null one returns at once.
  if (auto* list = dynamic_cast<toolkit::CListUI*>(root)) ApplyLanguagePass(list->GetHeader());
  for (int i = 0; i < container->GetCount(); ++i) ApplyLanguagePass(container->GetItemAt(i));
}

}  // namespace ui
