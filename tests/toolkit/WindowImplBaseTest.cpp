// Layout windows: building from the skin, hit testing of caption and border, minimum size
// and shape from the layout, the package override, and a layout that cannot be built.
#include <gtest/gtest.h>
#include <zip.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "tests/support/TestFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/CControlUI.h"

using namespace toolkit;
using toolkit_test::FixtureWindow;

namespace {

// The tests below depend on these numbers. In a 300 pixel wide window the title covers 0 to 100,
// the gap 100 to 260 and the button 260 to 290, all inside the 40 pixel caption. The sizing border
// is 4 pixels at the left and top and 6 at the right and bottom.
const char* kCaptionLayout = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="300,200" sizebox="4,4,6,6" caption="0,0,0,40" mininfo="250,150" roundcorner="20,20">
  <VerticalLayout name="root" bkcolor="#FF303842">
    <HorizontalLayout height="40">
      <Label name="title" width="100" text="Title"/>
      <Control name="gap"/>
      <Button name="close" width="30" text="x"/>
      <Control width="10"/>
    </HorizontalLayout>
    <Control name="body"/>
  </VerticalLayout>
</Window>)";

class WindowImplBaseTest : public ::testing::Test {
 protected:
  // Runs before each test, so every one starts with its own folder and a fresh copy of the layout.
  void SetUp() override { toolkit_test::WriteFile(folder.File("skin/caption.xml"), kCaptionLayout); }
  testing_support::TestFolder folder;
};

// The hit test message takes screen coordinates, so the offset is added to the window's corner:
// for a window at 100,100 the point 50,20 is sent as 150,120.
int HitAt(FixtureWindow& window, int x, int y) {
  const UiRect rc = window.GetWindowRect();
  return static_cast<int>(window.HandleMessage(WM_NCHITTEST, 0, MakePointParam(rc.left + x, rc.top + y)));
}

TEST_F(WindowImplBaseTest, HitTestingFollowsTheSizeBoxAndCaption) {
  FixtureWindow window(folder.File("skin/"), "caption.xml");
  ASSERT_TRUE(window.CreateAt(100, 100));
  ASSERT_EQ(window.GetClientRect(), (UiRect{0, 0, 300, 200}));
  // The right border starts at 300 - 6 = 294 and the bottom one at 200 - 6 = 194, so 296 and 197
  // lie inside them. A point in two borders is a corner. In the caption, labels and plain controls
  // drag the window, while a button keeps its clicks.
  struct Case {
    int x, y, hit;
    const char* what;
  } cases[] = {
      {1, 1, HTTOPLEFT, "top-left corner"},       {150, 2, HTTOP, "top border"},
      {297, 2, HTTOPRIGHT, "top-right corner"},   {1, 100, HTLEFT, "left border"},
      {296, 100, HTRIGHT, "right border"},        {150, 197, HTBOTTOM, "bottom border"},
      {2, 197, HTBOTTOMLEFT, "bottom-left"},      {298, 198, HTBOTTOMRIGHT, "bottom-right"},
      {50, 20, HTCAPTION, "label in the caption"}, {150, 20, HTCAPTION, "plain control in the caption"},
      {275, 20, HTCLIENT, "button in the caption"}, {150, 100, HTCLIENT, "body below the caption"},
  };
  for (const Case& c : cases) EXPECT_EQ(HitAt(window, c.x, c.y), c.hit) << c.what;

  // A maximised window has no sizing border, but its caption still drags.
  window.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  // Whether maximising works depends on the platform, so the wait may run out, and the checks run
  // only if the window really became maximised.
  toolkit_test::PumpUntil([&] { return window.IsMaximized(); });
  if (window.IsMaximized()) {
    // The same point was the left border before maximising.
    EXPECT_EQ(HitAt(window, 1, 100), HTCLIENT);
    EXPECT_EQ(HitAt(window, 1, 20), HTCAPTION);
  }
  window.DestroyWindow();
}

TEST_F(WindowImplBaseTest, LayoutGivesSizeMinimumAndRoundedShape) {
  FixtureWindow window(folder.File("skin/"), "caption.xml");
  ASSERT_TRUE(window.CreateAt(50, 50));
  QWidget* widget = window.GetHWND();
  EXPECT_EQ(widget->size(), QSize(300, 200));
  EXPECT_EQ(widget->minimumSize(), QSize(250, 150));
  EXPECT_EQ(window.Find("root")->GetPos(), (UiRect{0, 0, 300, 200}));

  // The shape follows every size change: corners are cut, the middle and edges stay.
  window.ResizeClient(400, 260);
  // Read straight after the resize without pumping, so the mask must be renewed within
  // ResizeClient itself.
  const QRegion shape = widget->mask();
  EXPECT_FALSE(shape.contains(QPoint(0, 0)));
  // The last pixel of a 400x260 window, cut off by the rounding like the first one.
  EXPECT_FALSE(shape.contains(QPoint(399, 259)));
  EXPECT_TRUE(shape.contains(QPoint(200, 0)));
  EXPECT_TRUE(shape.contains(QPoint(399, 130)));
  EXPECT_EQ(window.Find("root")->GetPos(), (UiRect{0, 0, 400, 260}));
  window.DestroyWindow();
}

TEST_F(WindowImplBaseTest, InsetRegionSurvivesEveryResizeDespiteTheRoundCorner) {
  // A popup over its shadow window: clipped 8 pixels in on every side with the menus'
  // small round corners. The layout's round corner must not widen the region again on a
  // resize.
  FixtureWindow window(folder.File("skin/"), "caption.xml");
  ASSERT_TRUE(window.CreateAt(50, 50));
  // Changes the manager's corner as well, since that is the shape a resize would otherwise apply
  // over the whole window.
  window.GetPaintManager()->SetRoundCorner(3, 3);
  window.SetWindowInsetRgn(8, 3, 3);
  QWidget* widget = window.GetHWND();
  // One size appears twice in a row, so the region must also survive a resize that changes
  // nothing. All sizes stay above the layout's minimum of 250x150, or the widget would not take
  // them.
  for (const QSize size : {QSize(320, 240), QSize(260, 400), QSize(260, 400), QSize(500, 180)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    window.ResizeClient(size.width(), size.height());
    toolkit_test::PumpEvents();
    ASSERT_EQ(widget->size(), size);
    const QRegion shape = widget->mask();
    // Eight pixels go on each side: 320x240 leaves a rectangle of 304x224 at 8,8.
    EXPECT_EQ(shape.boundingRect(), QRect(8, 8, size.width() - 16, size.height() - 16));
    // The ring stays open for the shadow; the face and its straight edges are in.
    EXPECT_FALSE(shape.contains(QPoint(4, size.height() / 2)));
    // Five pixels in from the far edge is still within the ring of eight.
    EXPECT_FALSE(shape.contains(QPoint(size.width() - 5, size.height() / 2)));
    EXPECT_FALSE(shape.contains(QPoint(size.width() / 2, size.height() - 5)));
    EXPECT_TRUE(shape.contains(QPoint(8, size.height() / 2)));
    // Rows 8 to height - 9 are inside, so this is the last one that still belongs to the face.
    EXPECT_TRUE(shape.contains(QPoint(size.width() / 2, size.height() - 9)));
    EXPECT_TRUE(shape.contains(QPoint(size.width() / 2, size.height() / 2)));
  }
  // An explicit region ends the kept one: the layout's rounded shape takes over again.
  window.SetWindowRgn({0, 0, 100, 100});
  EXPECT_FALSE(window.HasWindowInsetRgn());
  window.ResizeClient(300, 300);
  // Four pixels in was part of the open ring before, so this shows that the inset is gone.
  EXPECT_TRUE(widget->mask().contains(QPoint(4, 150)));
  // Lies outside the explicit 100x100 region, so the mask must have been built anew from the
  // layout for the new size.
  EXPECT_TRUE(widget->mask().contains(QPoint(250, 250)));
  window.DestroyWindow();
}

TEST_F(WindowImplBaseTest, DraggingTheCaptionMovesTheWindowAndABorderSizesIt) {
  FixtureWindow window(folder.File("skin/"), "caption.xml");
  ASSERT_TRUE(window.CreateAt(100, 100));
  QWidget* widget = window.GetHWND();
  // The last argument is the set of buttons held after the event, as Qt defines it: the left one
  // for a press, none for a release. The global position is worked out from where the widget is at
  // that moment.
  auto mouse = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
  };
  // The offscreen platform has no window manager to move windows, so the toolkit moves it.
  mouse(QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton);
  const QPoint start = widget->pos();
  // Built by hand because the global position has to differ from the press by exactly 10,15; that
  // difference is what the window must move by.
  QMouseEvent move(QEvent::MouseMove, QPointF(60, 35), QPointF(widget->mapToGlobal(QPoint(50, 20)) + QPoint(10, 15)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &move);
  mouse(QEvent::MouseButtonRelease, {60, 35}, Qt::NoButton);
  EXPECT_EQ(widget->pos(), start + QPoint(10, 15));

  // The bottom-right corner sizes it, never below the layout's minimum.
  const QPoint corner(298, 198);
  mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton);
  // Pulls the corner 200 pixels up and left, which would leave 100x0. The layout's minimum stops
  // it at 250x150.
  QMouseEvent shrink(QEvent::MouseMove, QPointF(corner), QPointF(widget->mapToGlobal(corner) - QPoint(200, 200)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &shrink);
  mouse(QEvent::MouseButtonRelease, corner, Qt::NoButton);
  EXPECT_EQ(widget->size(), QSize(250, 150));
  window.DestroyWindow();
}

TEST_F(WindowImplBaseTest, EscapeClosesALayoutWindowWithCancel) {
  FixtureWindow window(folder.File("skin/"), "caption.xml");
  ASSERT_TRUE(window.Create(nullptr, "box", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW));
  // Queued first because ShowModal blocks; the key then arrives during the modal run.
  QTimer::singleShot(0, [&] { window.HandleMessage(WM_KEYDOWN, VK_ESCAPE, 0); });
  // 2 is the usual dialog code for Cancel, and it becomes the result of the run.
  EXPECT_EQ(window.ShowModal(), 2);
  EXPECT_FALSE(window.IsWindow());
}

// A skin.zip in the program's skin folder replaces the built-in package.
class PackagedWindow : public WindowImplBase {
 public:
  std::string GetSkinFolder() override { return ".\\skin\\"; }
  // Named so that only the archive written by the test contains it. If the built-in package were
  // used instead, the window could not be built.
  std::string GetSkinFile() override { return "only-in-override.xml"; }
  UILIB_RESOURCETYPE GetResourceType() const override { return UILIB_ZIPRESOURCE; }
  std::string GetZIPFileName() const override { return "skin.zip"; }
  int GetResourceID() const override { return 101; }
  std::string GetWindowClassName() const override { return "PackagedWindow"; }
  CControlUI* Root() { return m_PaintManager.GetRoot(); }
};

TEST_F(WindowImplBaseTest, SkinZipBesideTheProgramOverridesTheBuiltInPackage) {
  const std::string zipPath = folder.File("skin/skin.zip");
  int error = 0;
  zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  static const char kLayout[] = R"(<Window size="120,80"><Control name="fromOverride"/></Window>)";
  // The size leaves out the terminating zero, which would otherwise become part of the layout
  // text. The buffer is not copied and must last until zip_close.
  zip_source_t* source = zip_source_buffer(archive, kLayout, sizeof kLayout - 1, 0);
  ASSERT_GE(zip_file_add(archive, "only-in-override.xml", source, 0), 0);
  // The archive has to be complete on disk before the window is created, since creation is what
  // looks for it.
  ASSERT_EQ(zip_close(archive), 0);

  PackagedWindow window;
  ASSERT_TRUE(window.Create(nullptr, "packaged", UI_WNDSTYLE_FRAME, 0));
  ASSERT_NE(window.Root(), nullptr);
  EXPECT_EQ(window.Root()->GetName(), "fromOverride");
  EXPECT_EQ(window.GetClientRect(), (UiRect{0, 0, 120, 80}));
  window.DestroyWindow();
}

TEST(WindowImplBaseSkinFolder, WindowsStyleFoldersLieBelowTheProgram) {
  // Backslashes turn into slashes, the leading ".\" goes, and a missing final slash is added; an
  // absolute path is kept as it is.
  EXPECT_EQ(WindowImplBase::NormalizeSkinFolder(".\\skin\\"), "skin/");
  EXPECT_EQ(WindowImplBase::NormalizeSkinFolder("skin"), "skin/");
  EXPECT_EQ(WindowImplBase::NormalizeSkinFolder("/opt/skin/"), "/opt/skin/");
}

// A separate function because it runs in the child process of the death test; Create is expected
// to end that process and not to return.
void CreateWindowWithMissingLayout() {
  testing_support::TestFolder folder;
  FixtureWindow window(folder.Path(), "missing.xml");
  window.Create(nullptr, "broken", UI_WNDSTYLE_FRAME, 0);
}

TEST(WindowImplBaseDeathTest, MissingLayoutEndsTheProcessWithExitCodeOne) {
  // This style starts the test program anew for the child instead of only forking it, which
  // matters once other threads may be running: a fork would copy their locks but not the threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Both the exit code and the text on standard error must match, so an exit for another reason
  // does not pass.
  EXPECT_EXIT(CreateWindowWithMissingLayout(), ::testing::ExitedWithCode(1), "Duilib: 加载资源文件失败");
}

void CreateWindowWithMalformedLayout() {
  testing_support::TestFolder folder;
  // The inner element is never closed. Since the file exists, creation gets as far as parsing, and
  // the message expected below differs from the one for a missing file.
  toolkit_test::WriteFile(folder.File("bad.xml"), "<Window><VerticalLayout></Window>");
  FixtureWindow window(folder.Path(), "bad.xml");
  window.Create(nullptr, "broken", UI_WNDSTYLE_FRAME, 0);
}

TEST(WindowImplBaseDeathTest, MalformedLayoutEndsTheProcessWithExitCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CreateWindowWithMalformedLayout(), ::testing::ExitedWithCode(1), "malformed");
}

}  // namespace
