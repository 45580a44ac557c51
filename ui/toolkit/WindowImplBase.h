#pragma once
// A window built from a layout of the skin package. The subclass names the skin (folder,
// layout file, package kind and file, resource id); creation loads the package, builds
// the layout, attaches it, registers the window as notification receiver and key filter,
// and calls InitWindow. Each window message goes to its On... handler first, then to
// HandleCustomMessage, then to the paint manager, then to the platform default.
#include <string>

#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CWindowWnd.h"
#include "ui/toolkit/UIEvents.h"

namespace toolkit {

class WindowImplBase : public CWindowWnd, public INotifyUI, public IMessageFilterUI, public IDialogBuilderCallback {
 public:
  WindowImplBase();
  ~WindowImplBase() override;

  virtual void InitWindow() {}
  void Notify(TNotifyUI& msg) override { (void)msg; }
  CControlUI* CreateControl(const std::string& pstrClass) override {
    (void)pstrClass;
    return nullptr;
  }
  // The window's key filter; the default closes the window on Escape (code 2).
  LRESULT MessageHandler(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  LRESULT HandleMessage(uint32_t uMsg, WPARAM wParam, LPARAM lParam) override;

  CPaintManagerUI* GetPaintManager() { return &m_PaintManager; }

  // Turns a skin folder written the Windows way (".\\skin\\") into one below the program
  // directory ("skin/").
  static std::string NormalizeSkinFolder(const std::string& folder);

 protected:
  virtual std::string GetSkinFolder() = 0;
  virtual std::string GetSkinFile() = 0;
  virtual UILIB_RESOURCETYPE GetResourceType() const { return UILIB_FILE; }
  virtual std::string GetZIPFileName() const { return ""; }
  virtual int GetResourceID() const { return 0; }

  void OnFinalMessage() override;

  virtual LRESULT OnCreate(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnClose(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnDestroy(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcActivate(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcCalcSize(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcPaint(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcHitTest(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnGetMinMaxInfo(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnMouseWheel(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnSize(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnMove(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnChar(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnSysCommand(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnKeyDown(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnKillFocus(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnSetFocus(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnLButtonDown(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnLButtonUp(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnMouseMove(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnTimer(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnDropFiles(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT HandleCustomMessage(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);

  // Loads the package the subclass names into the paint manager's resources.
  bool SelectSkinPackage();
  // A layout window without its layout cannot run: tell the user and end the process.
  [[noreturn]] static void FailOnMissingLayout(const std::string& detail);

  CPaintManagerUI m_PaintManager;
};

}  // namespace toolkit
