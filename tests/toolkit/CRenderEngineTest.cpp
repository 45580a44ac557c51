// Drawing: colours from the layout, nine-grid images whose corners keep their pixels,
// sub-images, alpha, images from absolute paths, and the inline markup.
#include <gtest/gtest.h>

#include <QPainter>

#include "tests/support/TestFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/CDialogBuilder.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CRenderEngine.h"
#include "ui/toolkit/SkinPackage.h"

using namespace toolkit;

namespace {

// Draws small generated images through the image-string and layout code and reads single pixels
// back to see where each colour ended up. The fixture puts its pictures into a temporary skin
// folder and makes that the process-wide resource package, while other tests load by absolute path
// or add an image from memory. The remaining tests check the parsers for colours, image strings
// and inline markup without drawing. Colours are written as 0xAARRGGBB, and targets start
// transparent where the tests look for untouched pixels.
constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;
constexpr QRgb kEdge = 0xFF808080, kMiddle = 0xFFFFFFFF;

// 30x30: 10-pixel corners in four colours, grey edges, a white middle.
QImage GridImage() {
  QImage image(30, 30, QImage::Format_ARGB32);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      // Columns and rows 0 to 9 and 20 to 29 form the border, which leaves 10 to 19 as the middle.
      const bool left = x < 10, right = x >= 20, top = y < 10, bottom = y >= 20;
      QRgb c = kMiddle;
      // Corners are tested before edges because a corner pixel is also on an edge: (5, 5) is both
      // top and left and would turn grey if the last branch came first.
      if (top && left) c = kRed;
      else if (top && right) c = kGreen;
      else if (bottom && left) c = kBlue;
      else if (bottom && right) c = kYellow;
      else if (left || right || top || bottom) c = kEdge;
      image.setPixel(x, y, c);
    }
  }
  return image;
}

class CRenderEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit_test::WriteFile(folder.File("skin/grid.png"), toolkit_test::PngBytes(GridImage()));
    QImage half(4, 4, QImage::Format_ARGB32);
    // Alpha 128 is about half, so a draw that dropped or doubled the transparency would show
    // clearly.
    half.fill(QColor(0, 0, 255, 128));
    toolkit_test::WriteFile(folder.File("skin/half.png"), toolkit_test::PngBytes(half));
    CPaintManagerUI::SetResourcePackage(SkinPackage::OpenFolder(folder.File("skin")));
  }
  void TearDown() override { CPaintManagerUI::SetResourcePackage(nullptr); }

  // Draws over the whole of a transparent target and keeps the renderer's return value in drawn.
  // An alpha of 0 in the result marks a pixel that nothing touched.
  QImage Draw(const std::string& imageString, int width, int height) {
    QImage target(width, height, QImage::Format_ARGB32_Premultiplied);
    target.fill(0);
    QPainter painter(&target);
    drawn = CRenderEngine::DrawImageString(painter, nullptr, {0, 0, width, height}, imageString);
    painter.end();
    return target.convertToFormat(QImage::Format_ARGB32);
  }

  testing_support::TestFolder folder;
  bool drawn = false;
};

TEST_F(CRenderEngineTest, NineGridKeepsCornersAndStretchesTheMiddle) {
  // With 10-pixel corners in a 100 by 60 target, the right corners start at x 90 and the bottom
  // ones at y 50. The 10-pixel middle is stretched to 80 by 40, and the probes sit close to both
  // sides of these borders to catch any blending across them.
  const QImage out = Draw("file='grid.png' corner='10,10,10,10'", 100, 60);
  ASSERT_TRUE(drawn);
  struct Probe {
    int x, y;
    QRgb colour;
  } probes[] = {
      {0, 0, kRed},    {9, 9, kRed},     {10, 0, kEdge},   {90, 0, kGreen}, {99, 9, kGreen},
      {89, 5, kEdge},  {0, 50, kBlue},   {9, 59, kBlue},   {99, 59, kYellow}, {90, 50, kYellow},
      {50, 30, kMiddle}, {11, 11, kMiddle}, {88, 48, kMiddle}, {50, 5, kEdge}, {5, 30, kEdge},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(out.pixel(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
}

TEST_F(CRenderEngineTest, SourceAndDestDrawAPartIntoAPlace) {
  // Rectangles are left, top, right, bottom with the last two exclusive. The source is the green
  // top-right corner, and the destination covers pixels 5 to 14, so 4 and 15 must stay empty.
  const QImage out = Draw("file='grid.png' source='20,0,30,10' dest='5,5,15,15'", 40, 40);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(out.pixel(5, 5), kGreen);
  EXPECT_EQ(out.pixel(14, 14), kGreen);
  EXPECT_EQ(qAlpha(out.pixel(4, 4)), 0);
  EXPECT_EQ(qAlpha(out.pixel(15, 15)), 0);
}

TEST_F(CRenderEngineTest, ImagesKeepTheirAlpha) {
  const QImage out = Draw("half.png", 8, 8);
  ASSERT_TRUE(drawn);
  // The tolerance of 1 allows for rounding when the colour passes through the premultiplied
  // target.
  EXPECT_NEAR(qAlpha(out.pixel(3, 3)), 128, 1);
}

TEST_F(CRenderEngineTest, MissingImageDrawsNothing) {
  const QImage out = Draw("file='nothere.png' corner='1,1,1,1'", 10, 10);
  EXPECT_FALSE(drawn);
  EXPECT_EQ(qAlpha(out.pixel(5, 5)), 0);
}

TEST_F(CRenderEngineTest, AbsolutePathsAreReadFromTheFileSystemAndReloadedWhenChanged) {
  const std::string path = folder.File("frames/preview.png");
  toolkit_test::WriteFile(path, toolkit_test::PngBytes(QImage(320, 240, QImage::Format_RGB32)));
  int width = 0, height = 0;
  ASSERT_TRUE(CPaintManagerUI::LoadImageSize(path, width, height));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);

  QImage bigger(640, 480, QImage::Format_RGB32);
  bigger.fill(Qt::red);
  // The same path now holds a larger picture, so a width of 640 shows that the earlier result was
  // not reused. The seven zero bytes after the PNG data do not keep it from loading.
  toolkit_test::WriteFile(path, toolkit_test::PngBytes(bigger) + std::string(7, '\0'));
  ASSERT_TRUE(CPaintManagerUI::LoadImageSize(path, width, height));
  EXPECT_EQ(width, 640);

  // The destination runs from x 10 to 130, so (70, 45) is its centre and (5, 45) lies in the strip
  // left of it.
  const QImage out = Draw("file='" + path + "' dest='10,0,130,90'", 140, 90);
  EXPECT_TRUE(drawn);
  EXPECT_EQ(out.pixel(70, 45), 0xFFFF0000);
  EXPECT_EQ(qAlpha(out.pixel(5, 45)), 0);

  toolkit_test::WriteFile(folder.File("frames/broken.jpg"), "not an image");
  // A file that cannot be decoded and a file that does not exist both end in a plain false.
  EXPECT_FALSE(CPaintManagerUI::LoadImageSize(folder.File("frames/broken.jpg"), width, height));
  EXPECT_FALSE(CPaintManagerUI::LoadImageSize(folder.File("frames/missing.jpg"), width, height));
}

TEST_F(CRenderEngineTest, LayoutColoursAndBackgroundsAppearWhereTheyBelong) {
  CPaintManagerUI manager;
  CDialogBuilder builder;
  CControlUI* root = builder.CreateFromText(
      R"(<VerticalLayout bkcolor="#FF102030">
           <Control height="10" bkcolor="#FF00FF00"/>
           <Control height="30" bkimage="file='grid.png' corner='10,10,10,10'"/>
           <Control height="10" bkcolor="#80FF0000"/>
           <Control bordersize="2" bordercolor="#FF0000FF"/>
         </VerticalLayout>)",
      nullptr, &manager);
  ASSERT_NE(root, nullptr);
  manager.AttachDialog(root);
  // The fixed heights 10, 30 and 10 put the controls at y 0, 10 and 40, and the last one takes the
  // remaining 30 rows from y 50 to 79.
  const QImage out = manager.RenderToImage(60, 80).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(out.pixel(30, 5), kGreen);
  EXPECT_EQ(out.pixel(0, 10), kRed);        // the grid's top-left corner at the second control
  EXPECT_EQ(out.pixel(30, 25), kMiddle);
  const QRgb blended = out.pixel(30, 45);   // half-transparent red over the background
  // Half red over 0x102030 gives (255 + 16) / 2 = 135 for red and 48 / 2 = 24 for blue; the margin
  // of 2 covers alpha 0x80 not being exactly one half.
  EXPECT_NEAR(qRed(blended), (0xFF + 0x10) / 2, 2);
  EXPECT_NEAR(qBlue(blended), 0x30 / 2, 2);
  EXPECT_EQ(out.pixel(0, 79), kBlue);       // border
  EXPECT_EQ(out.pixel(30, 65), 0xFF102030u);  // inside the border: the layout's background
}

TEST(ColourParsing, AlphaComesFirstAndSixDigitsAreOpaque) {
  EXPECT_EQ(ParseColor("#FF303842"), 0xFF303842u);
  EXPECT_EQ(ParseColor("#80FF0000"), 0x80FF0000u);
  // Six digits get alpha FF in front, while an empty string gives 0, which is fully transparent
  // and not opaque black.
  EXPECT_EQ(ParseColor("#303842"), 0xFF303842u);
  EXPECT_EQ(ParseColor(""), 0u);
  const QColor c = CRenderEngine::Color(0x80FF0000u);
  EXPECT_EQ(c.alpha(), 0x80);
  EXPECT_EQ(c.red(), 0xFF);
}

TEST(ImageStrings, PlainNamesAndKeyValueForms) {
  // A string without any key is taken whole as the file name, and hasSource stays false, so no
  // part of the image is selected.
  TDrawInfo plain = TDrawInfo::Parse("logo.png");
  EXPECT_EQ(plain.file, "logo.png");
  EXPECT_FALSE(plain.hasSource);
  TDrawInfo full = TDrawInfo::Parse("file='combo.png' source='0,22,100,44' corner='2,2,22,2' dest='1,2,3,4' fade='128'");
  EXPECT_EQ(full.file, "combo.png");
  EXPECT_EQ(full.source, (UiRect{0, 22, 100, 44}));
  EXPECT_EQ(full.corner, (UiRect{2, 2, 22, 2}));
  EXPECT_EQ(full.dest, (UiRect{1, 2, 3, 4}));
  EXPECT_EQ(full.fade, 128);
}

TEST(InlineMarkup, BoldColourAndLineBreakBecomeRichText) {
  // Angle brackets in the text must come out escaped, or the rich text would read "<files>" as a
  // tag. The colour loses its alpha digits on the way, from #FF00FF00 to #00ff00.
  const QString html = CRenderEngine::MarkupToRichText(nullptr, QStringLiteral("{b}+Add <files>{/b}{n}{c #FF00FF00}ok{/c}"));
  EXPECT_TRUE(html.contains(QStringLiteral("<b>+Add &lt;files&gt;</b>"))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("<br/>")));
  EXPECT_TRUE(html.contains(QStringLiteral("color:#00ff00")));
}

}  // namespace

namespace {

// An image at twice the pixels drawn on devices of several densities: the part asked for
// (a sprite's cell, a nine-grid's edges) shows alone, without its neighbours' colours.
TEST(CRenderEngineDensityTest, DenseSpriteCellsKeepToThemselvesAtEveryRatio) {
  // 20 by 10 layout pixels in 40 by 20: a red cell and a blue cell side by side.
  QImage cells(40, 20, QImage::Format_ARGB32);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) cells.setPixel(x, y, x < 20 ? kRed : kBlue);
  // At ratio 2 the 40 by 20 pixels count as 20 by 10 layout pixels, so the source 0,0,10,10 means
  // the left 20 pixels, exactly the red cell.
  cells.setDevicePixelRatio(2.0);
  CPaintManagerUI::AddImage("cells", cells);
  struct Case {
    const char* image;
    double ratio;
  };
  // The ratios above, equal to and below the image's own cover enlarging and shrinking. At 1.5 a
  // 3-pixel corner is 4.5 device pixels wide, so its border falls inside a pixel, where a
  // neighbour's colour could mix in.
  const Case cases[] = {
      {"file='cells' source='0,0,10,10'", 2.0},
      {"file='cells' source='0,0,10,10'", 1.5},
      {"file='cells' source='0,0,10,10'", 1.0},
      {"file='cells' source='0,0,10,10' corner='3,3,3,3'", 1.5},
      {"file='cells' source='0,0,10,10' corner='3,3,3,3'", 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.image) + " at " + std::to_string(c.ratio));
    CPaintManagerUI manager;
    CDialogBuilder builder;
    CControlUI* root = builder.CreateFromText(
        "<HorizontalLayout><Control width=\"30\" bkimage=\"" + std::string(c.image) + "\"/></HorizontalLayout>", nullptr,
        &manager);
    ASSERT_NE(root, nullptr);
    manager.AttachDialog(root);
    const QImage out = manager.RenderToImage(30, 10, c.ratio).convertToFormat(QImage::Format_ARGB32);
    int foreign = 0;
    // The bounds come from the rendered image because its size depends on the ratio. Each pixel
    // that is not pure red adds one, so even a faint trace of blue at an edge fails the case.
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) foreign += out.pixel(x, y) != kRed;
    EXPECT_EQ(foreign, 0);
  }
  // The image was added for the whole process, so it is taken out once the last case is done.
  CPaintManagerUI::RemoveImage("cells");
}

}  // namespace
