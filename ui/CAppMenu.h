#pragma once
// A skinned popup menu: any menu layout of the skin, shown at a point with a soft shadow
// window under it. A choice goes back to the opening window as a queued "menuitem"
// notification; the menu opens with a queued "menuinit" (wParam the menu kind, lParam the
// menu's paint manager). The object deletes itself once its window is gone.
#include <memory>
#include <string>

#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CShadowWnd.h"
#include "ui/toolkit/CWindowWnd.h"
#include "ui/toolkit/UIEvents.h"

namespace toolkit {
class CListUI;
}

namespace ui {

class CAppBaseMainWnd;

// The menu's own window is inset this far inside its shadow.
inline constexpr int kMenuShadowRing = 8;

class CAppMenu : public toolkit::CWindowWnd, public toolkit::INotifyUI {
 public:
  CAppMenu(std::string layoutFile, CAppBaseMainWnd* owner);
  ~CAppMenu() override;

  // Creates the shadow and the menu at the point (screen coordinates), placed inside the
  // work area. Without an anchor control nothing is shown and false comes back (the
  // object then deletes itself).
  bool Init(toolkit::CControlUI* anchor, toolkit::UiPoint position, int menuKind);
  // The same, dropped from the anchor control: below it, or above where there is no room.
  bool InitBelowAnchor(toolkit::CControlUI* anchor, int menuKind);

  toolkit::LRESULT HandleMessage(uint32_t message, toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
  void Notify(toolkit::TNotifyUI& msg) override;
  toolkit::CPaintManagerUI* GetPaintManager() { return &m_pm; }
  toolkit::CShadowWnd* GetShadow() const { return m_shadow.get(); }

  // The last menu shown, while its window exists (tests look at it).
  static CAppMenu* LastShown();

 protected:
  std::string GetWindowClassName() const override { return "MenuWnd"; }
  void OnFinalMessage() override;
  virtual void OnMenuInit(toolkit::TNotifyUI& msg) { (void)msg; }
  // A key the menu acts on itself (Up, Down, Home, End walk its rows; Enter and Space
  // choose the current one); false hands it to the menu's controls.
  virtual bool OnMenuKey(int key);
  // Whether the menu was opened from the keyboard (it then starts with its focus shown).
  bool OpenedFromKeyboard() const;
  // Queues a notification to the opening window's paint manager.
  void NotifyAnchor(toolkit::CControlUI* sender, const std::string& type, bool async = true,
                    toolkit::WPARAM wParam = 0, toolkit::LPARAM lParam = 0);
  toolkit::CControlUI* Anchor() const { return m_pAnchor; }

  toolkit::CPaintManagerUI m_pm;

 private:
  void OnCreate();
  void PlaceInsideWorkArea();
  void CloseShadow();
  void MoveKeyRow(int key);
  void ChooseKeyRow();
  toolkit::CListUI* RowList() const;

  std::string m_layoutFile;
  CAppBaseMainWnd* m_pOwner;
  toolkit::CControlUI* m_pAnchor = nullptr;
  toolkit::CPaintManagerUI* m_pAnchorManager = nullptr;
  toolkit::UiPoint m_position;
  bool m_dropFromAnchor = false;
  int m_menuKind = 0;
  int m_keyRow = -1;
  std::unique_ptr<toolkit::CShadowWnd> m_shadow;
};

// Opens a menu layout at the pointer, anchored at a control of the owner.
void PopupMenu(const std::string& layoutFile, int menuKind, CAppBaseMainWnd* owner, toolkit::CControlUI* anchor);
// The same, dropped from the anchor control: a menu opened from the keyboard opens at the
// focused control, wherever the pointer rests.
void PopupMenuBelow(const std::string& layoutFile, int menuKind, CAppBaseMainWnd* owner, toolkit::CControlUI* anchor);

}  // namespace ui
