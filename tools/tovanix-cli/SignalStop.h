#pragma once
// While it lives, SIGTERM, SIGINT and SIGHUP (a runner cancelling or timing out a job, a
// cluster ending a task, the user's Ctrl-C) throw a stop switch (or stop a batch) instead
// of ending the process, so the running converter is killed and its hidden output removed before the
// program ends. Create it before any other thread, so none of them takes those signals.
#include <atomic>
#include <functional>
#include <thread>

namespace convert {
class StopSwitch;
}

namespace cli {

class SignalStop {
 public:
  explicit SignalStop(convert::StopSwitch& stop);
  // Calls onSignal (on a thread of its own) for each signal instead.
  explicit SignalStop(std::function<void()> onSignal);
  ~SignalStop();
  SignalStop(const SignalStop&) = delete;
  SignalStop& operator=(const SignalStop&) = delete;

  // The signal that threw the switch, 0 while none came.
  int Received() const { return received_.load(); }

 private:
  std::function<void()> onSignal_;
  std::atomic<bool> done_{false};
  std::atomic<int> received_{0};
  std::thread watcher_;
};

}  // namespace cli
