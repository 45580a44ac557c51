// The popup shadow: a per-pixel-alpha nine-grid of menu_bk.png that covers its window
// exactly, keeps transparent pixels transparent, and is redrawn only after a size change.
#include <gtest/gtest.h>

#include "tests/support/TestFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/CShadowWnd.h"
#include "ui/toolkit/SkinPackage.h"

using namespace toolkit;

namespace {

// 50x30 like the skin's: a soft ring (alpha 0 at the very edge, 96 next to it) around an
// opaque white middle.
QImage ShadowImage() {
  QImage image(50, 30, QImage::Format_ARGB32);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 50; ++x) {
      const int d = std::min(std::min(x, 49 - x), std::min(y, 29 - y));
      image.setPixel(x, y, d == 0 ? qRgba(0, 0, 0, 0) : d < 8 ? qRgba(0, 0, 0, 96) : qRgba(255, 255, 255, 255));
    }
  }
  return image;
}

class CShadowWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit_test::WriteFile(folder.File("skin/menu_bk.png"), toolkit_test::PngBytes(ShadowImage()));
    CPaintManagerUI::SetResourcePackage(SkinPackage::OpenFolder(folder.File("skin")));
  }
  void TearDown() override { CPaintManagerUI::SetResourcePackage(nullptr); }
  testing_support::TestFolder folder;
};

TEST_F(CShadowWndTest, TransparentPixelsStayTransparent) {
  CPaintManagerUI manager;
  const QImage shadow = CShadowWnd::RenderShadow(&manager, 140, 239).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(shadow.size(), QSize(140, 239));
  for (QPoint corner : {QPoint(0, 0), QPoint(139, 0), QPoint(0, 238), QPoint(139, 238), QPoint(70, 0), QPoint(0, 120)})
    EXPECT_EQ(qAlpha(shadow.pixel(corner)), 0) << corner.x() << "," << corner.y();
  EXPECT_EQ(qAlpha(shadow.pixel(3, 120)), 96);
  EXPECT_EQ(shadow.pixel(70, 120), 0xFFFFFFFFu);
}

TEST_F(CShadowWndTest, RedrawsByTimerOnlyAfterASizeChange) {
  CShadowWnd shadow;
  ASSERT_TRUE(shadow.Create(nullptr, "", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS, WS_EX_LAYERED | WS_EX_TOOLWINDOW));
  shadow.MoveWindow(10, 10, 140, 239);
  ASSERT_TRUE(shadow.IsRedrawPending());
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !shadow.IsRedrawPending(); }));
  EXPECT_EQ(shadow.GetLayeredImage().size(), QSize(140, 239));
  EXPECT_EQ(qAlpha(shadow.GetLayeredImage().pixel(0, 0)), 0);

  shadow.MoveWindow(40, 40);  // moving alone does not redraw
  EXPECT_FALSE(shadow.IsRedrawPending());
  shadow.MoveWindow(40, 40, 160, 100);
  EXPECT_TRUE(shadow.IsRedrawPending());
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !shadow.IsRedrawPending(); }));
  EXPECT_EQ(shadow.GetLayeredImage().size(), QSize(160, 100));

  shadow.SendMessage(WM_CLOSE, 0, 0);
  EXPECT_FALSE(shadow.IsWindow());
}

}  // namespace
