/*
 * Checks the rectangle ui::FitPreview gives a picture inside a preview box, from ordinary sizes to
 * very tall and empty ones.
 */
#include "ui/PreviewFitting.h"

#include <gtest/gtest.h>

namespace {

TEST(PreviewFittingTest, FramesAreScaledDownWithTheirAspectAndCentred) {
  const struct {
    int width, height, boxWidth, boxHeight;
    // Left, top, right, bottom within the box: 1920x1080 in 140x90 needs 78.75 rows, cut to 78,
    // and the 12 spare rows halve to a top of 6.
    toolkit::UiRect dest;
  } cases[] = {
      {320, 240, 140, 90, {10, 0, 130, 90}},
      {140, 90, 140, 90, {0, 0, 140, 90}},
      {141, 90, 140, 90, {0, 0, 140, 89}},
      {100, 50, 140, 90, {20, 20, 120, 70}},   // small pictures are not enlarged
      {1920, 1080, 140, 90, {0, 6, 140, 84}},
      {1920, 1080, 136, 90, {0, 7, 136, 83}},  // the row's real preview button
      {90, 4000, 136, 90, {67, 0, 69, 90}},    // never thinner than a pixel
      {0, 0, 136, 90, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::FitPreview(c.width, c.height, c.boxWidth, c.boxHeight), c.dest)
        << c.width << "x" << c.height << " in " << c.boxWidth << "x" << c.boxHeight << ": "
        << ui::FitPreview(c.width, c.height, c.boxWidth, c.boxHeight).ToString();
  }
}

}  // namespace
