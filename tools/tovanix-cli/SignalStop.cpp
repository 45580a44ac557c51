#include "tools/tovanix-cli/SignalStop.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

#include "convert/StopSwitch.h"

namespace cli {
namespace {

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

SignalStop::SignalStop(convert::StopSwitch& stop) : SignalStop([&stop] { stop.Throw(); }) {}

SignalStop::SignalStop(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  watcher_ = std::thread([this, set] {
    for (;;) {
      const int signal = sigwaitinfo(&set, nullptr);
      // The destructor's wake-up: the jobs are over, nothing is left to stop.
      if (done_.load()) break;
      if (signal > 0) {
        received_.store(signal);
        onSignal_();
      }
    }
  });
}

SignalStop::~SignalStop() {
  done_.store(true);
  pthread_kill(watcher_.native_handle(), SIGTERM);
  watcher_.join();
  // A signal that came after the last job still ends the program as it asked.
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace cli
