#include "ui/toolkit/LayoutPageCallback.h"

#include "ui/toolkit/CContainerUI.h"
#include "ui/toolkit/CDialogBuilder.h"

namespace toolkit {

CControlUI* LayoutPageCallback::CreateControl(const std::string& tag) {
  auto* page = new CContainerUI();
  CDialogBuilder builder;
  // Pages may hold pages of their own: they come back through this callback.
  if (CControlUI* content = builder.Create(tag + ".xml", this, m_pManager)) page->Add(content);
  return page;
}

}  // namespace toolkit
