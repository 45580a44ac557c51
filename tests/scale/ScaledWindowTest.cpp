// The main window and the toolkit on a screen at twice the layout's pixels (a 4K monitor
// at 200 %), whose work area is 1024 by 600 layout pixels.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <string>

#include "convert/ConversionJob.h"
#include "convert/JobList.h"
#include "convert/PreviewBox.h"
#include "tests/skin/ShippedSkin.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/PreviewImages.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CDialogBuilder.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CShadowWnd.h"

namespace {

using toolkit::UiRect;

constexpr QRgb kBar = 0xFF485464u;
constexpr QRgb kWindow = 0xFF303842u;

QImage Opaque(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// Device rows of the column x, from top to bottom, that have the colour.
std::vector<int> RowsOfColour(const QImage& image, int x, int fromY, int toY, QRgb colour) {
  std::vector<int> rows;
  for (int y = fromY; y < toY; ++y)
    if (image.pixel(x, y) == colour) rows.push_back(y);
  return rows;
}

// Steps of at least `step` in green between the two device pixels of one layout pixel,
// inside the layout rectangle: edges that fall within a layout pixel. A picture drawn at
// layout resolution and enlarged has none (each layout pixel a flat block) or only half
// steps there (enlarged smoothly).
int StepsInsideLayoutPixels(const QImage& image, const UiRect& rc, int step) {
  int steps = 0;
  for (int y = rc.top * 2; y < rc.bottom * 2; ++y)
    for (int x = rc.left * 2; x < rc.right * 2; x += 2)
      if (std::abs(qGreen(image.pixel(x, y)) - qGreen(image.pixel(x + 1, y))) >= step) ++steps;
  return steps;
}

// The package's dense file of a caption image, laid over the bar as the window shows it.
QImage DenseFileOverBar(const std::string& name) {
  std::string bytes;
  if (!toolkit::CPaintManagerUI::LoadResource(name, bytes)) return {};
  const QImage file = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  QImage over(file.size(), QImage::Format_ARGB32_Premultiplied);
  over.fill(kBar);
  QPainter painter(&over);
  painter.drawImage(0, 0, file);
  painter.end();
  return Opaque(over);
}

TEST(ScaledWindowTest, WindowIsDrawnFromTheScreensOwnPixels) {
  ui_test::MainWindowFixture fixture;
  const QImage shot = Opaque(fixture.Grab());
  const UiRect window = fixture.Window().GetClientRect();
  ASSERT_EQ(shot.width(), window.GetWidth() * 2);
  ASSERT_EQ(shot.height(), window.GetHeight() * 2);

  // The 1-pixel line above the status bar: two device rows, solid, with the window's
  // colour on either side (no grey smear).
  const int line = window.GetHeight() - 25;
  EXPECT_EQ(RowsOfColour(shot, 400, line * 2 - 4, line * 2 + 6, kBar), (std::vector<int>{line * 2, line * 2 + 1}));
  EXPECT_EQ(shot.pixel(400, line * 2 - 1), kWindow);
  EXPECT_EQ(shot.pixel(400, line * 2 + 2), kWindow);

  // Caption buttons are their dense files, pixel for pixel.
  struct Case {
    const char* button;
    const char* denseFile;
  };
  for (const Case& c : {Case{"closebtn", "close1_normal@2x.png"}, Case{"maxbtn", "maximize_normal@2x.png"},
                        Case{"menubtn", "mainmenu_normal@2x.png"}}) {
    SCOPED_TRACE(c.button);
    const QImage expected = DenseFileOverBar(c.denseFile);
    ASSERT_EQ(expected.size(), QSize(56, 56));
    const UiRect at = fixture.Find(c.button)->GetPos();
    int differing = 0;
    for (int y = 0; y < 56; ++y)
      for (int x = 0; x < 56; ++x) {
        const QRgb got = shot.pixel(at.left * 2 + x, at.top * 2 + y), want = expected.pixel(x, y);
        if (std::abs(qRed(got) - qRed(want)) > 2 || std::abs(qGreen(got) - qGreen(want)) > 2 ||
            std::abs(qBlue(got) - qBlue(want)) > 2)
          ++differing;
      }
    EXPECT_EQ(differing, 0);
  }

  // Texts have sharp edges inside layout pixels: drawn for the device.
  struct Sharp {
    const char* control;
    int step;  // more than half the contrast of its text against the background
  };
  for (const Sharp& c : {Sharp{"lblTitle", 100}, Sharp{"lblVersion", 80}, Sharp{"btnAddFileCenter", 70}}) {
    SCOPED_TRACE(c.control);
    EXPECT_GT(StepsInsideLayoutPixels(shot, fixture.Find(c.control)->GetPos(), c.step), 20);
  }
}

TEST(ScaledWindowTest, RulesAndBordersLieOnTheDeviceGrid) {
  toolkit::CPaintManagerUI manager;
  toolkit::CDialogBuilder builder;
  toolkit::CControlUI* root = builder.CreateFromText(
      R"(<VerticalLayout bkcolor="#FFFFFFFF">
           <Control height="1" bkcolor="#FF000000"/>
           <Control height="4"/>
           <Control height="1" bkcolor="#FF000000" hairline="true"/>
           <Control height="4"/>
           <Control height="10" bordersize="1" bordercolor="#FF000000"/>
           <Control height="4"/>
           <Control height="10" bordersize="1" bordercolor="#FF000000" hairline="true"/>
         </VerticalLayout>)",
      nullptr, &manager);
  ASSERT_NE(root, nullptr);
  manager.AttachDialog(root);
  struct Case {
    const char* what;
    double ratio;
    int top;                 // layout row where the line begins
    std::vector<int> black;  // device rows of column 20 that are black, from that row on
  };
  const Case cases[] = {
      {"a rule at 2x", 2.0, 0, {0, 1}},
      {"a hairline rule at 2x", 2.0, 5, {10}},
      {"a border at 2x", 2.0, 10, {20, 21}},
      {"a hairline border at 2x", 2.0, 24, {48}},
      {"a border at 1.5x", 1.5, 10, {15, 16}},
      {"a border at 1x", 1.0, 10, {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage out = Opaque(manager.RenderToImage(40, 40, c.ratio));
    const int from = static_cast<int>(c.top * c.ratio);
    std::vector<int> black = RowsOfColour(out, 20, from, from + 6, 0xFF000000u);
    EXPECT_EQ(black, c.black);
    // Solid lines: nothing half-way between black and white anywhere in the column.
    for (int y = 0; y < out.height(); ++y) {
      const int grey = qGreen(out.pixel(20, y));
      EXPECT_TRUE(grey == 0 || grey == 255) << "row " << y;
    }
  }
}

TEST(ScaledWindowTest, ShadowIsDrawnAtTheDevicesPixels) {
  toolkit::CPaintManagerUI::SetResourcePackage(skintest::ShippedSkin());
  toolkit::CPaintManagerUI manager;
  const QImage shadow = toolkit::CShadowWnd::RenderShadow(&manager, 140, 239, 2.0);
  EXPECT_EQ(shadow.size(), QSize(280, 478));
  EXPECT_EQ(shadow.devicePixelRatio(), 2.0);
  // The fade across the 8-pixel ring takes 16 device steps, each a little darker.
  int steps = 0;
  for (int x = 1; x < 16; ++x)
    if (qAlpha(shadow.pixel(x, 200)) > qAlpha(shadow.pixel(x - 1, 200))) ++steps;
  EXPECT_GE(steps, 14);
  EXPECT_EQ(qAlpha(shadow.pixel(0, 0)), 0) << "what the image leaves transparent stays so";
}

TEST(ScaledWindowTest, WindowFitsAWorkAreaOf1024By600AndTheListFollowsItsWidth) {
  ui_test::MainWindowFixture fixture;
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(work.size(), QSize(1024, 600));
  QWidget* widget = fixture.Window().GetHWND();
  EXPECT_TRUE(work.contains(widget->geometry())) << "opens wholly on the screen";
  EXPECT_LE(widget->minimumWidth(), 1024);
  EXPECT_LE(widget->minimumHeight(), 600);

  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "clip.mp4"));
  fixture.Drop({fixture.MediaFolder() + "clip.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(1));
  auto* list = static_cast<toolkit::CListUI*>(fixture.Find("lstFile"));
  fixture.Grab();
  const int rowBefore = list->GetItemAt(0)->GetPos().GetWidth();
  const int windowBefore = widget->width();

  fixture.Window().MoveWindow(work.left(), work.top(), work.width(), work.height());
  fixture.Grab();
  EXPECT_EQ(widget->geometry(), work);
  EXPECT_EQ(list->GetItemAt(0)->GetPos().GetWidth() - rowBefore, widget->width() - windowBefore)
      << "rows take the width the window gained";
}

TEST(ScaledWindowTest, PreviewsAreMadeForTheScreensPixels) {
  ui_test::MainWindowFixture fixture;
  EXPECT_EQ(convert::PreviewPixelRatio(), 2.0) << "probes are asked for the screen's pixels";
  struct Case {
    const char* name;
    const char* size;
    QSize drawn;   // layout pixels in the preview box
    QSize pixels;  // what the picture holds
  };
  const Case cases[] = {
      {"wide.mp4", "640x360", {136, 76}, {272, 152}},
      {"small.mp4", "100x50", {100, 50}, {100, 50}},  // not enlarged beyond its own pixels
  };
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + c.name, c.size));
    paths.push_back(fixture.MediaFolder() + c.name);
  }
  fixture.Drop(paths);
  ASSERT_TRUE(fixture.WaitForRows(2));
  fixture.Grab();
  for (int row = 0; row < 2; ++row) {
    const Case& c = cases[row];
    SCOPED_TRACE(c.name);
    const auto job = fixture.Window().Jobs()->JobAt(row);
    const toolkit::TImageInfo* picture = toolkit::CPaintManagerUI::GetImageEx(ui::PreviewImages::ImageName(*job));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(QSize(picture->nX, picture->nY), c.drawn);
    EXPECT_EQ(picture->image.size(), c.pixels);
  }
}

// A window taken to a screen of another density draws for that screen's pixels from then
// on, and back again.
TEST(ScaledWindowTest, WindowMovedToAScreenOfAnotherRatioDrawsForIt) {
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  QScreen* wide = QGuiApplication::screens().at(0);
  QScreen* denser = QGuiApplication::screens().at(1);
  ASSERT_EQ(denser->devicePixelRatio(), 3.0);
  toolkit::CPaintManagerUI::SetResourcePackage(skintest::ShippedSkin());
  toolkit::CShadowWnd shadow;
  ASSERT_TRUE(shadow.Create(nullptr, "", toolkit::WS_POPUP | toolkit::WS_VISIBLE, toolkit::WS_EX_LAYERED, 100, 100, 140, 239));
  ui_test::MainWindowFixture fixture;
  struct Step {
    QScreen* screen;
    double ratio;
  };
  for (const Step& step : {Step{wide, 2.0}, Step{denser, 3.0}, Step{wide, 2.0}}) {
    SCOPED_TRACE(step.ratio);
    shadow.GetHWND()->windowHandle()->setScreen(step.screen);
    fixture.Window().GetHWND()->windowHandle()->setScreen(step.screen);
    toolkit_test::PumpEvents();
    ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !shadow.IsRedrawPending(); }, 2000));
    EXPECT_EQ(shadow.GetLayeredImage().size(), QSize(140, 239) * step.ratio);
    EXPECT_EQ(fixture.Grab().devicePixelRatio(), step.ratio);
    EXPECT_EQ(convert::PreviewPixelRatio(), step.ratio) << "new previews are made for the new screen";
  }
  shadow.DestroyWindow();
}

class TallWindow : public toolkit::CWindowWnd {
 public:
  toolkit::LRESULT HandleMessage(uint32_t message, toolkit::WPARAM wParam, toolkit::LPARAM lParam) override {
    if (message == toolkit::WM_GETMINMAXINFO) {
      auto* info = reinterpret_cast<toolkit::MinMaxInfo*>(lParam);
      info->ptMinTrackSize = {1280, 720};
      return 0;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
  }

 protected:
  std::string GetWindowClassName() const override { return "TallWindow"; }
};

TEST(ScaledWindowTest, MinimumLargerThanTheWorkAreaGivesWayToTheScreen) {
  TallWindow window;
  ASSERT_TRUE(window.Create(nullptr, "tall", toolkit::WS_POPUP | toolkit::WS_VISIBLE, 0, 100, 50, 1280, 720));
  toolkit_test::PumpEvents();
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(work.contains(window.GetHWND()->geometry()));
  EXPECT_EQ(window.GetHWND()->minimumSize(), work.size());
  window.DestroyWindow();
}

}  // namespace
