/*
 * Checks how a message box style word is taken apart into buttons, icon, default answer and close
 * answer, and that an installed service takes the place of the headless one until it is removed.
 */
#include "app/MessageBoxService.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxServiceTest, StyleWordsKeepTheirWin32Meaning) {
  struct Case {
    uint32_t style;
    std::vector<int> buttons;
    uint32_t icon;
    int defaultAnswer;
    // Zero where the set offers neither Cancel nor a lone OK, as with Yes and No.
    int closeAnswer;
  };
  // The style is a sum of fields: 36 is 0x24, so 0x04 picks Yes and No and 0x20 the question icon.
  // With no 0x100 step the first button, Yes, is the default.
  const Case cases[] = {
      {0x00, {app::kIdOk}, app::kMbIconNone, app::kIdOk, app::kIdOk},
      {0x01 | 0x30, {app::kIdOk, app::kIdCancel}, app::kMbIconWarning, app::kIdOk, app::kIdCancel},
      {0x02 | 0x10 | 0x200, {app::kIdAbort, app::kIdRetry, app::kIdIgnore}, app::kMbIconError, app::kIdIgnore, 0},
      {0x03 | 0x100, {app::kIdYes, app::kIdNo, app::kIdCancel}, app::kMbIconNone, app::kIdNo, app::kIdCancel},
      {36, {app::kIdYes, app::kIdNo}, app::kMbIconQuestion, app::kIdYes, 0},
      {0x05 | 0x40, {app::kIdRetry, app::kIdCancel}, app::kMbIconInformation, app::kIdRetry, app::kIdCancel},
      // A default button the set does not have falls back to the first; unknown sets are OK.
      {0x04 | 0x300, {app::kIdYes, app::kIdNo}, app::kMbIconNone, app::kIdYes, 0},
      {0x0F | 0x50, {app::kIdOk}, app::kMbIconNone, app::kIdOk, app::kIdOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(app::MessageBoxButtons(c.style), c.buttons);
    EXPECT_EQ(app::MessageBoxIconOf(c.style), c.icon);
    EXPECT_EQ(app::MessageBoxDefaultAnswer(c.style), c.defaultAnswer);
    EXPECT_EQ(app::MessageBoxCloseAnswer(c.style), c.closeAnswer);
  }
}

TEST(MessageBoxServiceTest, InstalledServiceReplacesTheHeadlessOne) {
  struct AlwaysNo : app::MessageBoxService {
    int Show(const std::string&, const std::string&, uint32_t) override { return app::kIdNo; }
  } window;
  app::HeadlessMessageBoxes().Clear();
  app::SetMessageBoxService(&window);
  EXPECT_EQ(app::CurrentMessageBoxService().Show("t", "c", 4), app::kIdNo);
  // The service is a local object, so it must be uninstalled before the test returns.
  app::SetMessageBoxService(nullptr);
  EXPECT_EQ(app::CurrentMessageBoxService().Show("t", "c", 4), app::kIdYes);
  // Only the second Show reached the headless service, which is shared between tests; hence the
  // Clear at the start.
  EXPECT_EQ(app::HeadlessMessageBoxes().Calls().size(), 1u);
}

}  // namespace
