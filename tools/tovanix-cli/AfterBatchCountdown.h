#pragma once
// What tovanix-cli does once its batch has ended, when --after asked for it: a line that
// says what happens in how many seconds, a wait that Ctrl-C (any stop signal) cancels, then
// the request to logind.
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "platform/PowerAction.h"

namespace cli {

class AfterBatchCountdown {
 public:
  // Counts down, then asks logind. Returns 0 when logind took the request, the countdown
  // was cancelled or there was nothing to do; 1 when logind could not be asked or refused
  // (with the reason on err).
  int Run(platform::PowerAction action, int seconds, FILE* out, FILE* err);
  // Ends the countdown before its end, from any thread (the stop-signal watch): nothing is asked.
  void Cancel();

 private:
  std::mutex lock_;
  std::condition_variable cancelled_;
  bool cancel_ = false;
};

}  // namespace cli
