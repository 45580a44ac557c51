#pragma once
// How a remaining time reads: on a row and in the console as a clock ("1:23",
// "1:02:03"), on the status line in rough words ("12 min") with the clock time of the end.
#include <ctime>
#include <string>

namespace convert {

// Minutes and seconds, with hours in front from an hour on; seconds rounded up, so a
// conversion about to end reads 0:01 until it has. Empty for a negative time.
std::string ClockDuration(double seconds);
// Whole seconds to ten under a minute, minutes under an hour, else hours and minutes, in
// the language pack's words. Empty for a negative time.
std::string RoughDuration(double seconds);
// The local clock time ("23:41") seconds after now.
std::string FinishClock(double seconds, std::time_t now);

}  // namespace convert
