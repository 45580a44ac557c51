#pragma once
// The about box: product name and version, and the vendor's host name, which opens the
// help address.
#include "ui/CAppBoxWnd.h"

namespace ui {

class CAppAboutWnd : public CAppBoxWnd {
 public:
  void Notify(toolkit::TNotifyUI& msg) override;

 protected:
  std::string GetSkinFile() override { return "dlgAbout.xml"; }

 private:
  void OnWindowInit();
  toolkit::CControlUI* m_pAppName = nullptr;
  toolkit::CControlUI* m_pCopyright = nullptr;
};

}  // namespace ui
