// Text alignment of labels, buttons and edits as the layouts write it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CDialogBuilder.h"
#include "ui/toolkit/CLabelUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

using namespace toolkit;

namespace {

// Expected values are compared after masking, so DT_LEFT and DT_TOP stand for "neither of the
// other two bits is set".
struct AlignCase {
  const char* tag;
  const char* attributes;
  uint32_t horizontal;  // DT_LEFT, DT_CENTER or DT_RIGHT
  uint32_t vertical;    // DT_TOP, DT_VCENTER or DT_BOTTOM
};

TEST(CLabelUIAlign, EachWordSetsItsOwnDirectionOnly) {
  // A direction that no word names keeps the control's default: align="right" on a Label still
  // expects DT_VCENTER, and align="bottom" still expects DT_LEFT.
  const AlignCase table[] = {
      {"Label", R"(align="vcenter")", DT_LEFT, DT_VCENTER},
      {"Label", R"(align="center")", DT_CENTER, DT_VCENTER},
      {"Label", R"(align="right")", DT_RIGHT, DT_VCENTER},
      {"Label", R"(align="bottom")", DT_LEFT, DT_BOTTOM},
      {"Label", R"(align="top")", DT_LEFT, DT_TOP},
      {"Label", R"(align="right vcenter")", DT_RIGHT, DT_VCENTER},
      {"Label", R"(align="center,bottom")", DT_CENTER, DT_BOTTOM},
      {"Label", R"(align="top" valign="vcenter")", DT_LEFT, DT_VCENTER},
      // A button centres by default; vcenter must not take that away or add to it.
      {"Button", R"(align="vcenter")", DT_CENTER, DT_VCENTER},
      {"Button", R"(align="left")", DT_LEFT, DT_VCENTER},
      {"Edit", R"(align="vcenter")", DT_LEFT, DT_VCENTER},
  };
  for (const AlignCase& c : table) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.attributes);
    CPaintManagerUI manager;
    CDialogBuilder builder;
    // The cast also gives null for a control not derived from CLabelUI, so Button and Edit must
    // stay subclasses of it.
    auto* label = dynamic_cast<CLabelUI*>(
        builder.CreateFromText(std::string("<") + c.tag + " " + c.attributes + "/>", nullptr, &manager));
    ASSERT_NE(label, nullptr) << builder.GetLastError();
    const uint32_t style = label->GetTextStyle();
    // Both bits are masked together, so a leftover default fails too: a Button with align="left"
    // must have lost DT_CENTER.
    EXPECT_EQ(style & (DT_CENTER | DT_RIGHT), c.horizontal);
    EXPECT_EQ(style & (DT_VCENTER | DT_BOTTOM), c.vertical);
    // This label is never attached to the manager, so the test deletes it, while the manager it
    // was created with still exists.
    delete label;
  }
}

TEST(CLabelUIAlign, VerticallyCentredTextStaysAtTheLeft) {
  CPaintManagerUI manager;
  CDialogBuilder builder;
  CControlUI* root = builder.CreateFromText(
      R"(<Label name="l" text="WWWW" align="vcenter" textcolor="#FF000000" bkcolor="#FFFFFFFF"/>)", nullptr, &manager);
  ASSERT_NE(root, nullptr);
  manager.AttachDialog(root);
  const QImage image = manager.RenderToImage(300, 40).convertToFormat(QImage::Format_ARGB32);
  // The start values lie outside the image, so the first ink pixel replaces them and bottom stays
  // -1 if nothing was drawn. With ink in rows 14 to 26 of 40, 14 rows are free above and 40 - 1 -
  // 26 = 13 below.
  int leftmost = image.width(), top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Black text on white: only pixels darker than mid-grey count as ink, which leaves out faint
      // smoothed edges.
      if (qGray(image.pixel(x, y)) >= 128) continue;
      leftmost = std::min(leftmost, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(bottom, 0) << "no text drawn";
  // The image is 300 wide, so horizontally centred text would pass only if it were about 280 wide.
  EXPECT_LT(leftmost, 10);
  // Centred vertically: about as much room above the ink as below it.
  EXPECT_NEAR(top, image.height() - 1 - bottom, 4);
}

}  // namespace
