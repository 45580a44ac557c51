#include "ui/CAppAboutWnd.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/toolkit/CControlUI.h"

namespace {

TEST(CAppAboutWndTest, ShowsNameAndVersionAndClosesByEitherCloseButton) {
  ui_test::MainWindowFixture fixture;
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
    for (int y = 0; y < 180; y += 2)
      for (int x = 0; x < 290; x += 2)
        if (toolkit::CControlUI* c = pm->FindControl(toolkit::UiPoint{x, y}); c && c->GetName() == "closebtn" &&
                                                                          std::find(closers.begin(), closers.end(), c) == closers.end())
          closers.push_back(c);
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

}  // namespace
