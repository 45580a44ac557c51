/*
 * Checks how a notice reaches the user: the flags pick the channels of the registered handler,
 * while the log gets the text whatever the flags are. A handler that records its calls stands in
 * for the window. The handler is registered process-wide, and without one the text goes to
 * standard error.
 */
#include "app/NotifyUser.h"

#include <gtest/gtest.h>

#include "app/Log.h"
#include "app/Messages.h"
#include "tests/support/TestFolder.h"

namespace {

// Joins the calls into one string, so a test sees the channels, their order and any repeated call
// in a single comparison.
class RecordingHandler : public app::NotifyHandler {
 public:
  void ShowStatusLine(const std::string& text) override { seen += "status:" + text + ";"; }
  void ShowBalloon(const std::string& text) override { seen += "balloon:" + text + ";"; }
  void ShowMessageBox(const std::string& text) override { seen += "box:" + text + ";"; }
  std::string seen;
};

}  // namespace

TEST(NotifyUserTest, FlagsChooseTheChannelsAndTheLogAlwaysGetsTheText) {
  testing_support::TestFolder folder;
  ASSERT_TRUE(app::OpenLog(folder.File("quarvel.txt")));
  RecordingHandler handler;
  app::SetNotifyHandler(&handler);
  struct Case {
    int flags;
    std::string seen;
  } cases[] = {
      {app::kNotifyStatusLine, "status:t;"},
      {app::kNotifyBalloon, "balloon:t;"},
      {app::kNotifyMessageBox, "box:t;"},
      {app::kNotifyAll, "status:t;balloon:t;box:t;"},
      {0, ""},
  };
  for (const Case& c : cases) {
    handler.seen.clear();
    app::NotifyUser("t", c.flags);
    EXPECT_EQ(handler.seen, c.seen) << c.flags;
  }
  // The handler is a local object, so it must be unregistered before it goes out of scope.
  app::SetNotifyHandler(nullptr);
  app::CloseLog();
  // Five notices, each one UTF-16 line "…|t\r\n".
  const std::string log = testing_support::TestFolder::Read(folder.File("quarvel.txt"));
  size_t count = 0;
  // Searches the raw UTF-16LE bytes of "|t\r"; the length 6 keeps the zero bytes in the pattern.
  // The case with flags 0 is among the five.
  for (size_t pos = 0; (pos = log.find(std::string("|\0t\0\r\0", 6), pos)) != std::string::npos; ++pos) ++count;
  EXPECT_EQ(count, 5u);
}

TEST(NotifyUserTest, WithoutAHandlerTextsGoToStandardError) {
  testing::internal::CaptureStderr();
  app::NotifyUser("before the window", app::kNotifyStatusLine);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "before the window\n");
}
