#include <cstdlib>
#include <string>
#include <vector>

#include "app/Application.h"
#include "ui/AppWindowHost.h"

int main(int argc, char** argv) {
  // A Wayland session does not let a program place its own windows: menus would not open
  // at the pointer nor the window centre. XWayland does, so use it when it is there.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  if (wayland && *wayland && x11 && *x11 && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "xcb", 1);

  std::vector<std::string> arguments(argv + 1, argv + argc);
  ui::AppWindowHost host(argc, argv, arguments);
  return app::RunApplication(arguments, host);
}
