#pragma once
// Builds the custom tags of a layout as pages: a tag names the layout file of the page
// (<tag>.xml), built into the same paint manager so its controls are found through it.
// A tag without such a file stays an empty box rather than failing the whole layout.
#include <string>

#include "ui/toolkit/UIEvents.h"

namespace toolkit {

class LayoutPageCallback : public IDialogBuilderCallback {
 public:
  explicit LayoutPageCallback(CPaintManagerUI* manager) : m_pManager(manager) {}
  CControlUI* CreateControl(const std::string& tag) override;

 private:
  CPaintManagerUI* m_pManager;
};

}  // namespace toolkit
