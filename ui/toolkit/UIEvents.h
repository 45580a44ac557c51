#pragma once
// What controls receive from their paint manager (TEventUI), what windows receive from their
// controls (TNotifyUI), and the interfaces a window implements to take part.
#include <cstdint>
#include <string>

#include "ui/toolkit/UIDefines.h"

namespace toolkit {

class CControlUI;
class CPaintManagerUI;

enum EVENTTYPE_UI {
  UIEVENT_MOUSEMOVE = 1,
  UIEVENT_MOUSELEAVE,
  UIEVENT_MOUSEENTER,
  UIEVENT_BUTTONDOWN,
  UIEVENT_BUTTONUP,
  UIEVENT_DBLCLICK,
  UIEVENT_RBUTTONDOWN,
  UIEVENT_CONTEXTMENU,
  UIEVENT_SCROLLWHEEL,  // wParam: wheel delta
  UIEVENT_KEYDOWN,      // chKey: virtual key
  UIEVENT_CHAR,         // chKey: UTF-16 code unit
  UIEVENT_SETFOCUS,
  UIEVENT_KILLFOCUS,
};

struct TEventUI {
  int Type = 0;
  CControlUI* pSender = nullptr;
  UiPoint ptMouse;  // client coordinates of the window
  int chKey = 0;
  int wKeyState = 0;  // MK_SHIFT, MK_CONTROL held with a key or a button
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Notification types the toolkit itself sends.
inline constexpr const char* DUI_MSGTYPE_WINDOWINIT = "windowinit";
inline constexpr const char* DUI_MSGTYPE_CLICK = "click";
inline constexpr const char* DUI_MSGTYPE_SELECTCHANGED = "selectchanged";
inline constexpr const char* DUI_MSGTYPE_ITEMCLICK = "itemclick";
inline constexpr const char* DUI_MSGTYPE_ITEMSELECT = "itemselect";
inline constexpr const char* DUI_MSGTYPE_HEADERCLICK = "headerclick";
inline constexpr const char* DUI_MSGTYPE_TEXTCHANGED = "textchanged";
inline constexpr const char* DUI_MSGTYPE_RETURN = "return";
inline constexpr const char* DUI_MSGTYPE_MENU = "menu";
inline constexpr const char* DUI_MSGTYPE_TABSELECT = "tabselect";
inline constexpr const char* DUI_MSGTYPE_SETFOCUS = "setfocus";
inline constexpr const char* DUI_MSGTYPE_KILLFOCUS = "killfocus";

struct TNotifyUI {
  std::string sType;
  CControlUI* pSender = nullptr;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UiPoint ptMouse;
};

class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};

// A window's look at its messages before the paint manager hands them to controls.
class IMessageFilterUI {
 public:
  virtual ~IMessageFilterUI() = default;
  virtual LRESULT MessageHandler(uint32_t uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

// Resolves tags the builder does not know; returns a new control or null.
class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  virtual CControlUI* CreateControl(const std::string& pstrClass) = 0;
};

}  // namespace toolkit
