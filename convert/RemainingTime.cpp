/*
 * Turns a number of seconds into text, as an exact clock, as rough words or as the time of day at
 * the end. The three functions are independent and keep no state.
 */
#include "convert/RemainingTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/LanguagePacks.h"

namespace convert {

std::string ClockDuration(double seconds) {
  if (seconds < 0) return {};
  // Rounded before it is split, so 59.2 becomes 60 and reads 1:00, and 3599.5 reads 1:00:00.
  const long long whole = static_cast<long long>(std::ceil(seconds));
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

std::string RoughDuration(double seconds) {
  if (seconds < 0) return {};
  if (seconds < 59.5) {
    // Counting single seconds would make the status line flicker; tens read as calm.
    const long long tens = std::max(1LL, static_cast<long long>(std::ceil(seconds / 10.0))) * 10;
    // 42 seconds reads as 50; 51 rounds up to 60 and falls through to one minute.
    if (tens < 60) return app::FillIn(app::TextOr("time_seconds", "%1 秒"), {std::to_string(tens)});
  }
  // Rounded before the hour is tested, so 3570 seconds is 60 minutes and reads as 1 hour 0
  // minutes.
  const long long minutes = std::max(1LL, std::llround(seconds / 60.0));
  if (minutes < 60) return app::FillIn(app::TextOr("time_minutes", "%1 分钟"), {std::to_string(minutes)});
  return app::FillIn(app::TextOr("time_hours_minutes", "%1 小时 %2 分钟"),
                     {std::to_string(minutes / 60), std::to_string(minutes % 60)});
}

std::string FinishClock(double seconds, std::time_t now) {
  // A negative time counts as zero and gives the present time.
  const std::time_t end = now + static_cast<std::time_t>(std::llround(std::max(0.0, seconds)));
  std::tm local{};
  localtime_r(&end, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
  return text;
}

}  // namespace convert
