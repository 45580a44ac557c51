#pragma once
// Window messages, styles, hit-test codes and the small geometry types the toolkit's
// window classes speak. The numbers follow the classic desktop message numbering so that
// custom messages start at 1025 and code written against them reads naturally.
#include <algorithm>
#include <cstdint>
#include <string>

namespace toolkit {

using LRESULT = intptr_t;
using WPARAM = intptr_t;
using LPARAM = intptr_t;

enum WindowMessage : uint32_t {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,  // wParam: the CWindowWnd* that gets the focus, or 0
  WM_PAINT = 0x000F,      // wParam: the QPainter* to draw with
  WM_CLOSE = 0x0010,      // wParam: close code
  WM_QUIT = 0x0012,
  WM_GETMINMAXINFO = 0x0024,  // lParam: MinMaxInfo*
  WM_NCDESTROY = 0x0082,
  WM_NCCALCSIZE = 0x0083,
  WM_NCHITTEST = 0x0084,  // lParam: screen point (MakePointParam); returns a HT* code
  WM_NCPAINT = 0x0085,
  WM_NCACTIVATE = 0x0086,
  WM_NCLBUTTONDBLCLK = 0x00A3,
  WM_KEYDOWN = 0x0100,  // wParam: virtual key
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,     // wParam: UTF-16 code unit
  WM_SYSCOMMAND = 0x0112,  // wParam: SC_*
  WM_TIMER = 0x0113,       // wParam: timer id
  WM_MOUSEMOVE = 0x0200,   // lParam: client point
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MOUSEWHEEL = 0x020A,  // wParam: wheel delta (120 a notch, positive away from the user); lParam: screen point
  WM_MOUSELEAVE = 0x02A3,
  WM_DROPFILES = 0x0233,   // wParam: const std::vector<std::string>* of the dropped paths
  WM_DPICHANGED = 0x02E0,  // wParam: device pixels per layout pixel × 96 (the window moved to
                           // a screen of another density, or its screen changed density)
  WM_USER = 0x0400,
};

// Size kinds (wParam of WM_SIZE).
enum : int { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// System commands (wParam of WM_SYSCOMMAND).
enum : int { SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
             SC_CLOSE = 0xF060, SC_RESTORE = 0xF120 };

// Hit-test codes (result of WM_NCHITTEST).
enum : int { HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12,
             HTTOPLEFT = 13, HTTOPRIGHT = 14, HTBOTTOM = 15, HTBOTTOMLEFT = 16,
             HTBOTTOMRIGHT = 17 };

// Virtual keys (wParam of WM_KEYDOWN) the toolkit maps; letters and digits are their
// upper-case ASCII codes.
enum : int { VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
             VK_CONTROL = 0x11, VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
             VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
             VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_DELETE = 0x2E, VK_APPS = 0x5D,
             VK_F1 = 0x70, VK_F10 = 0x79 };

// Modifier keys held: wParam of a button press, lParam of WM_KEYDOWN.
enum : int { MK_SHIFT = 0x04, MK_CONTROL = 0x08 };

// Window styles. Every toolkit window is frameless; the caption bits only matter to code
// that reads them back.
enum : uint32_t {
  WS_OVERLAPPED = 0x00000000u, WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u,
  WS_MINIMIZE = 0x20000000u, WS_VISIBLE = 0x10000000u, WS_DISABLED = 0x08000000u,
  WS_CLIPSIBLINGS = 0x04000000u, WS_CLIPCHILDREN = 0x02000000u, WS_MAXIMIZE = 0x01000000u,
  WS_CAPTION = 0x00C00000u, WS_BORDER = 0x00800000u, WS_DLGFRAME = 0x00400000u,
  WS_SYSMENU = 0x00080000u, WS_THICKFRAME = 0x00040000u, WS_MINIMIZEBOX = 0x00020000u,
  WS_MAXIMIZEBOX = 0x00010000u,
  WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                        WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
};
enum : uint32_t {
  WS_EX_TOPMOST = 0x00000008u, WS_EX_ACCEPTFILES = 0x00000010u, WS_EX_TOOLWINDOW = 0x00000080u,
  WS_EX_WINDOWEDGE = 0x00000100u, WS_EX_LAYERED = 0x00080000u,
};
inline constexpr uint32_t UI_WNDSTYLE_FRAME = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
inline constexpr uint32_t UI_WNDSTYLE_DIALOG = WS_POPUP | WS_CAPTION | WS_SYSMENU |
                                               WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
inline constexpr uint32_t UI_CLASSSTYLE_FRAME = 3;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Where a layout window takes its skin from.
enum UILIB_RESOURCETYPE { UILIB_FILE = 1, UILIB_ZIP, UILIB_RESOURCE, UILIB_ZIPRESOURCE };

struct UiPoint {
  int x = 0;
  int y = 0;
  bool operator==(const UiPoint&) const = default;
};

struct UiSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const UiSize&) const = default;
};

struct UiRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int GetWidth() const { return right - left; }
  int GetHeight() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(UiPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void Offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void Deflate(const UiRect& by) { left += by.left; top += by.top; right -= by.right; bottom -= by.bottom; }
  bool Intersects(const UiRect& other) const {
    return std::max(left, other.left) < std::min(right, other.right) &&
           std::max(top, other.top) < std::min(bottom, other.bottom);
  }
  bool operator==(const UiRect&) const = default;
  std::string ToString() const {
    return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
           std::to_string(bottom);
  }
};

// Packs a point into an LPARAM the classic way: x in the low 16 bits, y in the next 16, both
// signed.
inline LPARAM MakePointParam(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(x))) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
inline UiPoint PointFromParam(LPARAM l) {
  return {static_cast<int16_t>(l & 0xFFFF), static_cast<int16_t>((l >> 16) & 0xFFFF)};
}
inline LPARAM MakeSizeParam(int cx, int cy) { return MakePointParam(cx, cy); }

// Filled by WM_GETMINMAXINFO handlers; zero sizes mean "no limit".
struct MinMaxInfo {
  UiPoint ptMaxSize;
  UiPoint ptMaxPosition;
  UiPoint ptMinTrackSize;
  UiPoint ptMaxTrackSize;
};

}  // namespace toolkit

namespace toolkit {

// Text drawing styles.
enum : uint32_t {
  DT_TOP = 0x0000, DT_LEFT = 0x0000, DT_CENTER = 0x0001, DT_RIGHT = 0x0002, DT_VCENTER = 0x0004,
  DT_BOTTOM = 0x0008, DT_WORDBREAK = 0x0010, DT_SINGLELINE = 0x0020,
  DT_END_ELLIPSIS = 0x8000,
};

}  // namespace toolkit
