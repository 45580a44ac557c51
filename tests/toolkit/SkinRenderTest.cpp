// skin-render draws a layout of a skin folder into a PNG.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "tests/support/TestFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"

namespace {

TEST(SkinRenderTest, DrawsAFixtureLayoutWithRowsAndTexts) {
  testing_support::TestFolder folder;
  const std::string skin = TOVANIX_TOOLKIT_FIXTURES;
  const std::string out = folder.File("page.png");
  const std::string command = std::string("QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 ") + TOVANIX_SKIN_RENDER +
                              " page.xml " + out + " 200x150 --skin " + skin +
                              " --rows rows=row.xml:3 --text title=Hello --select rows=1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  QImage image(QString::fromStdString(out));
  ASSERT_EQ(image.size(), QSize(200, 150));
  EXPECT_EQ(image.pixel(100, 5), 0xFF303842u);   // the title bar
  EXPECT_EQ(image.pixel(100, 45), 0xFF485464u);  // first row, normal
  EXPECT_EQ(image.pixel(100, 65), 0xFF1786BFu);  // second row, selected
  EXPECT_EQ(image.pixel(100, 140), 0xFFFFFFFFu); // below the rows: the list's background

  // At twice the pixels: the same picture, each layout pixel two device pixels each way.
  ASSERT_EQ(std::system((command + " --scale 2").c_str()), 0);
  const QImage dense(QString::fromStdString(out));
  ASSERT_EQ(dense.size(), QSize(400, 300));
  EXPECT_EQ(dense.pixel(200, 10), 0xFF303842u);
  EXPECT_EQ(dense.pixel(200, 130), 0xFF1786BFu);

  const std::string missing = std::string(TOVANIX_SKIN_RENDER) + " nothere.xml " + out + " --skin " + skin + " 2>/dev/null";
  EXPECT_NE(std::system(missing.c_str()), 0);
}

}  // namespace
