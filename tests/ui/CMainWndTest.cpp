#include "ui/CMainWnd.h"

#include <gtest/gtest.h>

#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/toolkit/CControlUI.h"

namespace {

TEST(CMainWndTest, EmptyWindowShowsTheGuide) {
  ui_test::MainWindowFixture fixture;
  EXPECT_TRUE(fixture.Find("centerGuide")->IsVisible());
  EXPECT_FALSE(fixture.Find("lstFile")->IsVisible());
  fixture.SaveShot("/tmp/shots/empty.png");
}

}  // namespace
