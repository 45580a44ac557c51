// Suspend and power off through the stand-in logind on a bus of the test's own
// (tests/support/LogindStandInBus.h): one call each, not interactive, and a refusal or a
// missing logind comes back as a reason.
#ifdef LOGIND_STAND_IN_PATH
#include "platform/PowerAction.h"

#include <gtest/gtest.h>

#include "tests/support/LogindStandInBus.h"
#include "tests/support/TestFolder.h"

using testing_support::LogindStandInBus;
using testing_support::TestFolder;

namespace {

class PowerActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(logind.Address().empty()) << "dbus-daemon gave no address";
    platform::SetPowerActionBusForTesting(logind.Address());
  }
  void TearDown() override { platform::SetPowerActionBusForTesting(""); }

  // The record without the stand-in's own "ready" lines.
  std::string Calls() const {
    // Walks the record line by line and rebuilds it without the "ready" lines, so that
    // "ready\nsuspend|false\n" becomes "suspend|false\n".
    std::string calls;
    const std::string record = logind.Record();
    for (size_t at = 0; at < record.size();) {
      const size_t end = record.find('\n', at);
      const std::string line = record.substr(at, end - at);
      if (line != "ready") calls += line + "\n";
      // A last line without a newline leaves end at npos; substr has then already taken the rest,
      // and jumping to the size ends the loop, where npos + 1 would wrap to 0 and start over.
      at = end == std::string::npos ? record.size() : end + 1;
    }
    return calls;
  }

  // Declared before logind, whose initializer uses its path; the reverse order of destruction also
  // keeps the folder until logind is gone.
  TestFolder folder;
  LogindStandInBus logind{LOGIND_STAND_IN_PATH, folder.Path()};
};

TEST_F(PowerActionTest, EachActionIsOneCallNotInteractiveAndNothingAsksNothing) {
  ASSERT_TRUE(logind.StartStandIn()) << logind.Record();
  EXPECT_EQ(platform::RequestPowerAction(platform::PowerAction::kNothing), "");
  // An empty record shows that kNothing sent no call, which the empty reason alone could not tell.
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(platform::RequestPowerAction(platform::PowerAction::kSuspend), "");
  EXPECT_EQ(Calls(), "suspend|false\n");
  EXPECT_EQ(platform::RequestPowerAction(platform::PowerAction::kPowerOff), "");
  EXPECT_EQ(Calls(), "suspend|false\npoweroff|false\n");
}

TEST_F(PowerActionTest, ARefusalOrNoLogindComesBackAsAReason) {
  struct Case {
    const char* what;
    const char* standIn;  // "none": no logind on the bus
    const char* reasonHolds;
  } cases[] = {
      {"logind refuses", "refuse", "AccessDenied"},
      {"no logind on the bus", "none", "ServiceUnknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.standIn) == "none") {
      logind.StopStandIn();
    } else {
      ASSERT_TRUE(logind.StartStandIn(c.standIn));
    }
    const std::string reason = platform::RequestPowerAction(platform::PowerAction::kPowerOff);
    EXPECT_NE(reason.find(c.reasonHolds), std::string::npos) << reason;
  }
  platform::SetPowerActionBusForTesting("unix:path=" + folder.File("no-such-bus"));
  EXPECT_NE(platform::RequestPowerAction(platform::PowerAction::kSuspend), "");
}

TEST(PowerActionNamesTest, SettingTextsMapToActions) {
  struct Case {
    const char* name;
    platform::PowerAction action;
    bool known;
  } cases[] = {
      {"nothing", platform::PowerAction::kNothing, true},   {"suspend", platform::PowerAction::kSuspend, true},
      {"poweroff", platform::PowerAction::kPowerOff, true}, {"", platform::PowerAction::kNothing, false},
      {"reboot", platform::PowerAction::kNothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "nothing" and "reboot" both map to kNothing, so only IsPowerActionName tells a valid choice
    // from an unknown text.
    EXPECT_EQ(platform::PowerActionFromName(c.name), c.action);
    EXPECT_EQ(platform::IsPowerActionName(c.name), c.known);
  }
}

}  // namespace
#endif
