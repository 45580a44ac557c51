/*
 * Checks how a number of seconds is turned into clock text and into rough words, and which time of
 * day lies that many seconds ahead.
 */
#include "convert/RemainingTime.h"

#include <gtest/gtest.h>

namespace {

// Rough seconds go up to the next ten (41 gives 50), rough minutes to the nearest (83 s gives 1,
// 760 s gives 13).
TEST(RemainingTimeTest, ReadsAsAClockOnRowsAndInRoughWordsOnTheStatusLine) {
  const struct {
    double seconds;
    const char* clock;
    const char* rough;
  } cases[] = {
      {-1, "", ""},
      {0.2, "0:01", "10 秒"},  // about to end: never "0:00" while it runs
      {41, "0:41", "50 秒"},
      {59.4, "1:00", "1 分钟"},
      {83, "1:23", "1 分钟"},
      {12 * 60 + 40, "12:40", "13 分钟"},
      {3723, "1:02:03", "1 小时 2 分钟"},
      {100 * 3600, "100:00:00", "100 小时 0 分钟"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(convert::ClockDuration(c.seconds), c.clock);
    EXPECT_EQ(convert::RoughDuration(c.seconds), c.rough);
  }
}

TEST(RemainingTimeTest, TheFinishIsTheLocalClockTimeThatManySecondsOn) {
  // The expected times hold only where local time is UTC; tzset makes the C library take up the
  // new zone.
  setenv("TZ", "UTC", 1);
  tzset();
  const std::time_t tenPast = 22 * 3600 + 10 * 60;  // 1970-01-01 22:10 UTC
  EXPECT_EQ(convert::FinishClock(31 * 60, tenPast), "22:41");
  EXPECT_EQ(convert::FinishClock(2 * 3600, tenPast), "00:10") << "past midnight";
}

}  // namespace
