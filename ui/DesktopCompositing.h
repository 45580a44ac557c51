#pragma once
// Whether the desktop blends translucent windows. Without a compositing manager an X
// server shows a translucent window's clear pixels as black, so a popup's soft shadow
// would become a black frame: popups then go without one.
struct xcb_connection_t;

namespace ui {

class DesktopCompositing {
 public:
  // X11: a compositing manager owns the selection "_NET_WM_CM_S<screen>" of the default
  // screen. Wayland always composites; the offscreen platform hands on whole images,
  // translucency included. Any other platform: no.
  static bool Active();
  // The X11 test on one connection and screen.
  static bool X11ScreenComposited(xcb_connection_t* connection, int screen);
};

}  // namespace ui
