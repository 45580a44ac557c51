// The images of the shipped skin package: every file a layout or the profile data names is
// there, at the size the layouts cut it by.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <map>

#include "tests/skin/ShippedSkin.h"
#include "tests/support/TestFolder.h"

namespace {

class SkinImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin = skintest::ShippedSkin();
    ASSERT_NE(skin, nullptr) << "the program carries no readable skin package";
  }

  QImage Image(const std::string& name) const {
    std::string bytes;
    if (!skin->Read(name, bytes)) return {};
    return QImage::fromData(QByteArray::fromStdString(bytes));
  }

  std::shared_ptr<toolkit::SkinPackage> skin;
};

// The icon names of the profile data: "video_", "audio_" and "device_" plus the format or
// maker, exactly as the data files spell them.
const std::vector<std::string>& ProfileIconNames() {
  static const std::vector<std::string> names = {
      "video_3gp",    "video_audio", "video_avi",     "video_F4V",     "video_flv",   "video_gif",
      "video_M4V",    "video_mkv",   "video_mov",     "video_mp4",     "video_mp42",  "video_mpeg",
      "video_MPG",    "video_OGV",   "video_rmvb",    "video_swf",     "video_ts",    "video_vob",
      "video_WEBM",   "video_wmv",   "audio_aac",     "audio_ac3",     "audio_ape",   "audio_flac",
      "audio_m4a",    "audio_m4r",   "audio_mp3",     "audio_ogg",     "audio_wav",   "audio_wma",
      "device_apple", "device_huawei", "device_OPPO", "device_others", "device_SAMSUNG",
      "device_vivo",  "device_xiaomi"};
  return names;
}

}  // namespace

TEST_F(SkinImagesTest, EveryImageALayoutNamesIsPackedExceptTheTwoLeftOut) {
  std::set<std::string> missing;
  for (const std::string& layout : skintest::ShippedLayouts()) {
    std::string xml;
    ASSERT_TRUE(skin->Read(layout, xml)) << layout;
    for (const std::string& file : skintest::ImagesNamedBy(xml)) {
      if (!skin->Contains(file)) missing.insert(file);
      else EXPECT_FALSE(Image(file).isNull()) << file << " (named by " << layout << ") does not decode";
    }
  }
  // These two are named by the layouts and left out of the package on purpose: the add
  // button and the chooser rows must draw without them.
  EXPECT_EQ(missing, (std::set<std::string>{"fileadd.png", "typemp4.png"}));
}

TEST_F(SkinImagesTest, EveryProfileIconIsAPackedThirtyTwoPixelTile) {
  for (const std::string& name : ProfileIconNames()) {
    const QImage icon = Image(name + ".png");
    ASSERT_FALSE(icon.isNull()) << name << ".png";
    EXPECT_EQ(icon.size(), QSize(32, 32)) << name;
    // A tile: rounded, so the corner pixel shows what lies beneath, and solid in the middle.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << name;
    EXPECT_EQ(qAlpha(icon.pixel(16, 28)), 255) << name;
  }
}

TEST_F(SkinImagesTest, EveryTileNameStaysWhollyOnItsTile) {
  // The name is white on a darker rounded tile that spans columns 1 to 30. A name wider
  // than the tile is cut at its edges: its letters spill past the outline or sit solid on
  // it (a faint antialiased fringe there is fine).
  for (const std::string& name : ProfileIconNames()) {
    SCOPED_TRACE(name);
    const QImage icon = Image(name + ".png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    int spilled = 0;
    int onRim = 0;
    for (int y = 0; y < 32; ++y) {
      spilled += qAlpha(icon.pixel(0, y)) != 0;
      spilled += qAlpha(icon.pixel(31, y)) != 0;
      for (int x : {1, 30}) {
        const QRgb pixel = icon.pixel(x, y);
        onRim += qAlpha(pixel) > 0 && std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 230;
      }
    }
    EXPECT_EQ(spilled, 0);
    EXPECT_EQ(onRim, 0);
  }
}

TEST_F(SkinImagesTest, NoTwoProfileIconsLookAlike) {
  // Each tile carries its own name; equal pictures would mean a label went missing.
  std::map<QByteArray, std::string> seen;
  for (const std::string& name : ProfileIconNames()) {
    const QImage icon = Image(name + ".png").convertToFormat(QImage::Format_ARGB32);
    const QByteArray pixels(reinterpret_cast<const char*>(icon.constBits()), icon.sizeInBytes());
    const auto [it, inserted] = seen.emplace(pixels, name);
    EXPECT_TRUE(inserted) << name << " looks exactly like " << it->second;
  }
}

TEST_F(SkinImagesTest, EveryIconTheShippedProfileDataNamesIsPacked) {
  struct DataFile {
    const char* path;
    const char* element;
    const char* attribute;
  };
  const DataFile files[] = {{"data/DisplayCategory.dat", "displaycategory", "icon"},
                            {"data/EncodeParamInfos.dat", "EncParamInfo", "Icon"}};
  int icons = 0;
  for (const DataFile& file : files) {
    QFile data(QString::fromStdString(testing_support::SourceRoot() + file.path));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly)) << file.path;
    QXmlStreamReader reader(&data);
    while (!reader.atEnd()) {
      if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String(file.element))
        continue;
      const std::string icon = reader.attributes().value(file.attribute).toString().toStdString();
      EXPECT_TRUE(skin->Contains(icon + ".png")) << file.path << " names " << icon << ".png";
      ++icons;
    }
    EXPECT_FALSE(reader.hasError()) << file.path << ": " << reader.errorString().toStdString();
  }
  EXPECT_GT(icons, 0);
}

TEST_F(SkinImagesTest, ImagesHaveTheSizesTheLayoutsCutThemBy) {
  struct Expected {
    std::string file;
    int width;
    int height;
  };
  std::vector<Expected> table = {
      {"logo.png", 73, 73},        {"skin_dot200.png", 16, 16},    {"pageConvert.png", 24, 24},
      {"hoverArrow.png", 14, 8},   {"new.png", 12, 16},            {"menu_bk.png", 50, 30},
      {"checkbox_checked.png", 15, 15}, {"checkbox_unchecked.png", 15, 15},
      {"edit_black.png", 16, 16},  {"search.png", 16, 16},         {"combo.png", 100, 66},
      {"openfile.png", 24, 24},    {"convertto.png", 43, 24},      {"scrollbar_v.png", 48, 64},
      {"list_header_bg.png", 8, 24}, {"border_h.bmp", 40, 1},      {"border_v.bmp", 1, 40},
  };
  for (const char* set : {"mainmenu_", "minsize_", "maximize_", "normal_", "close1_"})
    for (const char* state : {"normal", "hover", "press"})
      table.push_back({std::string(set) + state + ".png", 28, 28});

  for (const Expected& expected : table) {
    const QImage image = Image(expected.file);
    ASSERT_FALSE(image.isNull()) << expected.file;
    EXPECT_EQ(image.size(), QSize(expected.width, expected.height)) << expected.file;
  }
}

TEST_F(SkinImagesTest, TheDividersAreRealBitmaps) {
  for (const char* name : {"border_h.bmp", "border_v.bmp"}) {
    std::string bytes;
    ASSERT_TRUE(skin->Read(name, bytes)) << name;
    EXPECT_EQ(bytes.substr(0, 2), "BM") << name;
    EXPECT_EQ(qAlpha(Image(name).pixel(0, 0)), 255) << name;
  }
}

TEST_F(SkinImagesTest, MenuBackgroundIsAWhiteFaceInAnEightPixelFadingRing) {
  const QImage frame = Image("menu_bk.png").convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(frame.size(), QSize(50, 30));
  // The outermost pixels are fully transparent, so nothing of the shadow window shows there.
  for (const QPoint corner : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 29), QPoint(49, 29)})
    EXPECT_EQ(qAlpha(frame.pixel(corner)), 0) << corner.x() << "," << corner.y();
  // From the edge inwards the shadow only grows denser, then the face is opaque: the menu
  // window clips exactly the 8-pixel ring away and sits on the face.
  const int row = 15;
  for (int x = 1; x < 8; ++x)
    EXPECT_GT(qAlpha(frame.pixel(x, row)), qAlpha(frame.pixel(x - 1, row))) << "x " << x;
  EXPECT_LT(qAlpha(frame.pixel(7, row)), 128);
  for (int x = 8; x < 42; ++x) EXPECT_EQ(qAlpha(frame.pixel(x, row)), 255) << "x " << x;
  EXPECT_EQ(frame.pixel(25, row), qRgba(255, 255, 255, 255));
  // A nine-grid with fixed 8-pixel edges (and a fixed left part of 36 or 40) stretches
  // rows 8 to 21 and columns 8 to 41: each of them must repeat exactly, or stretching
  // smears a band across the menu.
  int unevenRows = 0;
  int unevenColumns = 0;
  for (int y = 9; y < 22; ++y)
    for (int x = 0; x < 50; ++x) unevenRows += frame.pixel(x, y) != frame.pixel(x, 8);
  for (int x = 9; x < 42; ++x)
    for (int y = 0; y < 30; ++y) unevenColumns += frame.pixel(x, y) != frame.pixel(8, y);
  EXPECT_EQ(unevenRows, 0);
  EXPECT_EQ(unevenColumns, 0);
  // The ring's colour is a shadow's: no hue, darker than the face.
  const QRgb ring = frame.pixel(4, row);
  EXPECT_EQ(qRed(ring), qGreen(ring));
  EXPECT_EQ(qGreen(ring), qBlue(ring));
  EXPECT_LT(qRed(ring), 128);
}

// A high-density screen draws every image from its "@2x" twin: the same picture at twice
// the pixels each way, in the same format.
TEST_F(SkinImagesTest, EveryImageHasATwinAtTwiceThePixels) {
  int images = 0;
  for (const std::string& name : skin->Names()) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find("@2x") != std::string::npos) continue;
    const std::string extension = name.substr(dot);
    if (extension != ".png" && extension != ".bmp") continue;
    ++images;
    const std::string twin = name.substr(0, dot) + "@2x" + extension;
    const QImage plain = Image(name), dense = Image(twin);
    ASSERT_FALSE(dense.isNull()) << twin;
    EXPECT_EQ(dense.size(), plain.size() * 2) << twin;
    std::string bytes;
    ASSERT_TRUE(skin->Read(twin, bytes));
    if (extension == ".bmp") EXPECT_EQ(bytes.substr(0, 2), "BM") << twin;
  }
  EXPECT_GT(images, 60);
}

TEST_F(SkinImagesTest, DenseMenuBackgroundStretchesAsEvenlyAsThePlainOne) {
  const QImage frame = Image("menu_bk@2x.png").convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(frame.size(), QSize(100, 60));
  // The same nine-grid in layout pixels (edges 8, left part up to 40) is 16 and 80 here.
  int unevenRows = 0, unevenColumns = 0;
  for (int y = 17; y < 44; ++y)
    for (int x = 0; x < 100; ++x) unevenRows += frame.pixel(x, y) != frame.pixel(x, 16);
  for (int x = 17; x < 84; ++x)
    for (int y = 0; y < 60; ++y) unevenColumns += frame.pixel(x, y) != frame.pixel(16, y);
  EXPECT_EQ(unevenRows, 0);
  EXPECT_EQ(unevenColumns, 0);
  // Its fade has a step for every device pixel of the ring.
  for (int x = 1; x < 16; ++x) EXPECT_GT(qAlpha(frame.pixel(x, 30)), qAlpha(frame.pixel(x - 1, 30))) << "x " << x;
}
