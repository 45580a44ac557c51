/*
 * Opens the About box over a main window and checks it from outside: its texts and width, both
 * ways to close it, and the pixels of its border. Each test pumps events after creating the box
 * and updates the layout before looking at positions or pixels, since neither is reliable earlier.
 */
#include "ui/CAppAboutWnd.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/toolkit/CControlUI.h"

#include <QImage>
#include <QWidget>

namespace {

TEST(CAppAboutWndTest, ShowsNameAndVersionAndClosesByEitherCloseButton) {
  ui_test::MainWindowFixture fixture;
  // Closing destroys the window, so each close button gets a fresh box.
  for (int closeButton = 0; closeButton < 2; ++closeButton) {
    ui::CAppAboutWnd about;
    ASSERT_TRUE(about.Create(&fixture.Window(), "", toolkit::UI_WNDSTYLE_DIALOG, toolkit::WS_EX_TOOLWINDOW));
    toolkit_test::PumpEvents();
    toolkit::CPaintManagerUI* pm = about.GetPaintManager();
    EXPECT_EQ(pm->FindControl("lblAppName")->GetText(), "Tovanix 2020");
    EXPECT_EQ(pm->FindControl("lblCopyright")->GetText(), "updates.tovanix.invalid");
    EXPECT_EQ(about.GetWindowRect().GetWidth(), 290);
    // Two buttons share the name: the caption's cross and the bottom button.
    std::vector<toolkit::CControlUI*> closers;
    pm->UpdateLayout();
    // A lookup by name yields one control, so the shared name is found by probing points instead,
    // every second pixel across the box. Repeated hits on one control are dropped. Rows are
    // scanned from the top, so index 0 is the caption's cross and index 1 the bottom button.
    for (int y = 0; y < 180; y += 2)
      for (int x = 0; x < 290; x += 2)
        if (toolkit::CControlUI* c = pm->FindControl(toolkit::UiPoint{x, y}); c && c->GetName() == "closebtn" &&
                                                                          std::find(closers.begin(), closers.end(), c) == closers.end())
          closers.push_back(c);
    // Has to hold before the list is indexed by closeButton.
    ASSERT_EQ(closers.size(), 2u);
    int code = -1;
    const toolkit::UiPoint at = toolkit_test::Centre(closers[closeButton]);
    about.HandleMessage(toolkit::WM_MOUSEMOVE, 0, toolkit::MakePointParam(at.x, at.y));
    about.HandleMessage(toolkit::WM_LBUTTONDOWN, 0, toolkit::MakePointParam(at.x, at.y));
    about.HandleMessage(toolkit::WM_LBUTTONUP, 0, toolkit::MakePointParam(at.x, at.y));
    EXPECT_TRUE(toolkit_test::PumpUntil([&] { return !about.IsWindow(); }, 3000)) << "close button " << closeButton;
    (void)code;
  }
}

// The box wears the window's colours; without an edge of its own it melts into the
// window behind it. Every side's outermost line differs from the colour just inside it.
TEST(CAppAboutWndTest, TheBoxHasAVisibleEdgeOnEverySide) {
  ui_test::MainWindowFixture fixture;
  ui::CAppAboutWnd about;
  ASSERT_TRUE(about.Create(&fixture.Window(), "", toolkit::UI_WNDSTYLE_DIALOG, toolkit::WS_EX_TOOLWINDOW));
  toolkit_test::PumpEvents();
  about.GetPaintManager()->UpdateLayout();
  // The box is rendered into an image, and the coordinates below come from that image's own size.
  const QImage picture = about.GetHWND()->grab().toImage();
  const int w = picture.width(), h = picture.height();
  // Each pair compares the outermost pixel with one two pixels further in, on the same row or
  // column. For a picture 290 wide, the right side compares x = 289 with x = 287.
  const struct {
    const char* side;
    QPoint edge, inside;
  } cases[] = {
      {"left, beside the title", {0, 18}, {2, 18}},
      {"right, beside the title", {w - 1, 18}, {w - 3, 18}},
      {"top", {w / 3, 0}, {w / 3, 2}},
      {"bottom", {w / 3, h - 1}, {w / 3, h - 3}},
  };
  for (const auto& c : cases)
    EXPECT_NE(picture.pixel(c.edge), picture.pixel(c.inside)) << c.side;
  about.DestroyWindow();
}

}  // namespace
