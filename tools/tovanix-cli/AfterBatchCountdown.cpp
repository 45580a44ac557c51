/*
 * Announces a power action, waits on a condition variable for the time to pass or for Cancel, and
 * asks for the action only in the first case.
 */
#include "tools/tovanix-cli/AfterBatchCountdown.h"

#include <chrono>
#include <string>

namespace cli {

int AfterBatchCountdown::Run(platform::PowerAction action, int seconds, FILE* out, FILE* err) {
  if (action == platform::PowerAction::kNothing) return 0;
  const char* what = action == platform::PowerAction::kSuspend ? "Suspending" : "Powering off";
  std::fprintf(out, "%s in %d s (Ctrl-C cancels)\n", what, seconds);
  std::fflush(out);
  {
    std::unique_lock<std::mutex> guard(lock_);
    // The predicate is tested before the wait, and cancel_ is not reset, so a Cancel that came
    // before Run still stops it.
    if (cancelled_.wait_for(guard, std::chrono::seconds(seconds), [&] { return cancel_; })) {
      std::fprintf(out, "%s cancelled\n", what);
      return 0;
    }
  }
  const std::string failure = platform::RequestPowerAction(action);
  if (failure.empty()) return 0;
  std::fprintf(err, "tovanix-cli: logind did not %s: %s\n",
               action == platform::PowerAction::kSuspend ? "suspend" : "power off", failure.c_str());
  return 1;
}

void AfterBatchCountdown::Cancel() {
  std::lock_guard<std::mutex> guard(lock_);
  cancel_ = true;
  cancelled_.notify_all();
}

}  // namespace cli
