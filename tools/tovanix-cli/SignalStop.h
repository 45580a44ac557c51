#pragma once
// While it lives, SIGTERM, SIGINT and SIGHUP (a runner cancelling or timing out a job, a
// cluster ending a task, the user's Ctrl-C) throw a stop switch instead of ending the
// process, so the running converter is killed and its hidden output removed before the
// program ends. Create it before any other thread, so none of them takes those signals.
#include <atomic>
#include <thread>

namespace convert {
class StopSwitch;
}

namespace cli {

class SignalStop {
 public:
  explicit SignalStop(convert::StopSwitch& stop);
  ~SignalStop();
  SignalStop(const SignalStop&) = delete;
  SignalStop& operator=(const SignalStop&) = delete;

  // The signal that threw the switch, 0 while none came.
  int Received() const { return received_.load(); }

 private:
  convert::StopSwitch& stop_;
  std::atomic<bool> done_{false};
  std::atomic<int> received_{0};
  std::thread watcher_;
};

}  // namespace cli
