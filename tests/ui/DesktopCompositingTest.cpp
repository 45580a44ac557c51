#include "ui/DesktopCompositing.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <string>

#include "tests/ui/XvfbDisplay.h"

namespace {

// A compositing manager, as far as the X server can tell: the owner of the screen's
// "_NET_WM_CM_S<n>" selection.
void ClaimCompositorSelection(xcb_connection_t* connection, const xcb_screen_t* screen, int number) {
  const std::string name = "_NET_WM_CM_S" + std::to_string(number);
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  ASSERT_NE(atom, nullptr);
  const xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_set_selection_owner(connection, window, atom->atom, XCB_CURRENT_TIME);
  std::free(atom);
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

TEST(DesktopCompositingTest, AnXScreenCompositesOnlyWhileAManagerOwnsItsSelection) {
  if (ui_test::FindOnPath("Xvfb").empty()) GTEST_SKIP() << "needs Xvfb (scripts/deps.sh installs it)";
  ui_test::XvfbDisplay display;
  ASSERT_TRUE(display.Start());
  int number = 0;
  xcb_connection_t* desktop = xcb_connect(display.Name().c_str(), &number);
  ASSERT_FALSE(xcb_connection_has_error(desktop));
  xcb_connection_t* program = xcb_connect(display.Name().c_str(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(program));

  EXPECT_FALSE(ui::DesktopCompositing::X11ScreenComposited(program, number)) << "a bare X server";
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(desktop)).data;
  ClaimCompositorSelection(desktop, screen, number);
  EXPECT_TRUE(ui::DesktopCompositing::X11ScreenComposited(program, number)) << "a manager runs";
  EXPECT_FALSE(ui::DesktopCompositing::X11ScreenComposited(program, number + 1)) << "another screen's";
  // The manager ends: its window, and with it the ownership, goes. The server sees the
  // other client's end when it reads its closed socket, in no order with our requests.
  xcb_disconnect(desktop);
  bool ended = false;
  for (int tries = 0; tries < 500 && !ended; ++tries) {
    ended = !ui::DesktopCompositing::X11ScreenComposited(program, number);
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(ended) << "the manager has ended";
  xcb_disconnect(program);
  EXPECT_FALSE(ui::DesktopCompositing::X11ScreenComposited(nullptr, 0));
}

}  // namespace
