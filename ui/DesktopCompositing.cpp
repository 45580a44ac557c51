/*
 * Tells whether translucent windows get blended, judging by Qt's platform name and, on X11, by
 * whether a selection has an owner. Active passes Qt's own connection and default screen to
 * X11ScreenComposited, where a missing reply counts as no.
 */
#include "ui/DesktopCompositing.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

// Last: Xlib's macros (None, Bool, Status) would clash with Qt's names.
#include <X11/Xlib.h>

namespace ui {

bool DesktopCompositing::X11ScreenComposited(xcb_connection_t* connection, int screen) {
  if (!connection || xcb_connection_has_error(connection)) return false;
  // Screen 0 gives "_NET_WM_CM_S0".
  const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
  // Only an existing atom can have an owner; asking never creates it.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  if (!atom) return false;
  const xcb_atom_t selection = atom->atom;
  std::free(atom);
  if (selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
  // The caller frees xcb replies. The owner was read before this, and freeing a null reply does
  // nothing.
  std::free(owner);
  return owned;
}

bool DesktopCompositing::Active() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb")) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11) return false;
    // Without an Xlib display, screen 0 is assumed.
    const int screen = x11->display() ? XDefaultScreen(x11->display()) : 0;
    return X11ScreenComposited(x11->connection(), screen);
  }
  return platform.startsWith(QLatin1String("wayland")) || platform == QLatin1String("offscreen");
}

}  // namespace ui
