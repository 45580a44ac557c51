// A child's CPU and I/O priority, read back from the kernel while it runs.
#include "platform/ProcessPriority.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include "platform/ChildProcess.h"

namespace {

TEST(ProcessPriorityTest, AChildRunsAtItsPriorityAndTheCallerStaysAsItWas) {
  const platform::ProcessPriorityReading own = platform::ReadProcessPriority(getpid());
  // The nice values expected for kLow and kIdle are absolute, so a start between 0 and 9 ensures
  // that both really raise it. From 5, kNormal must give 5 and kLow 10, not 15.
  ASSERT_GE(own.nice, 0) << "the test needs to run at an unlowered priority";
  ASSERT_LT(own.nice, 10);
  struct Case {
    platform::ProcessPriority priority;
    bool dieWithParent;
    int nice;
    int policy;
    int ioClass;  // -2: the caller's
  } cases[] = {
      {platform::ProcessPriority::kNormal, false, own.nice, SCHED_OTHER, -2},
      {platform::ProcessPriority::kLow, false, 10, SCHED_OTHER, platform::kIoClassIdle},
      {platform::ProcessPriority::kLow, true, 10, SCHED_OTHER, platform::kIoClassIdle},
      {platform::ProcessPriority::kIdle, true, 19, SCHED_IDLE, platform::kIoClassIdle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ProcessPriorityName(c.priority) + (c.dieWithParent ? " dying with parent" : ""));
    platform::ChildProcess child;
    platform::ChildProcess::Options options;
    options.discardOutput = true;
    options.dieWithParent = c.dieWithParent;
    options.priority = c.priority;
    ASSERT_TRUE(child.Start({"sleep", "30"}, options));
    // Read while the child still sleeps; after Kill and Wait its pid no longer names a process to
    // read. The checks below work on this copy, so a failed one leaves no child behind.
    const platform::ProcessPriorityReading reading = platform::ReadProcessPriority(child.Pid());
    child.Kill();
    child.Wait();
    EXPECT_EQ(reading.nice, c.nice);
    EXPECT_EQ(reading.schedulingPolicy, c.policy);
    // The caller's I/O class depends on how the tests were started, so kNormal is compared with
    // the value read at the top.
    EXPECT_EQ(reading.ioClass, c.ioClass == -2 ? own.ioClass : c.ioClass);
  }
  // The priorities belong to the children alone: after four starts this process must still read as
  // it did at first.
  const platform::ProcessPriorityReading after = platform::ReadProcessPriority(getpid());
  EXPECT_EQ(after.nice, own.nice);
  EXPECT_EQ(after.schedulingPolicy, own.schedulingPolicy);
  EXPECT_EQ(after.ioClass, own.ioClass);
}

TEST(ProcessPriorityTest, SettingTextsMapToPrioritiesAndUnknownOnesToLow) {
  struct Case {
    const char* name;
    platform::ProcessPriority priority;
    bool known;
  } cases[] = {
      {"normal", platform::ProcessPriority::kNormal, true}, {"low", platform::ProcessPriority::kLow, true},
      {"idle", platform::ProcessPriority::kIdle, true},     {"", platform::ProcessPriority::kLow, false},
      {"high", platform::ProcessPriority::kLow, false},     {"Normal", platform::ProcessPriority::kLow, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An unknown text gives kLow, not kNormal, and case matters: "Normal" is unknown. "low" and
    // "high" give the same priority, so only IsProcessPriorityName tells them apart.
    EXPECT_EQ(platform::ProcessPriorityFromName(c.name), c.priority);
    EXPECT_EQ(platform::IsProcessPriorityName(c.name), c.known);
  }
}

}  // namespace
