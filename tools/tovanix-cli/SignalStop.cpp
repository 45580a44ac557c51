#include "tools/tovanix-cli/SignalStop.h"

#include <pthread.h>
#include <signal.h>

#include <ctime>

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

SignalStop::SignalStop(convert::StopSwitch& stop) : stop_(stop) {
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  watcher_ = std::thread([this, set] {
    // Waits in short turns so the destructor never has to signal it.
    const timespec turn{0, 100 * 1000 * 1000};
    while (!done_.load()) {
      const int signal = sigtimedwait(&set, nullptr, &turn);
      if (signal > 0) {
        received_.store(signal);
        stop_.Throw();
      }
    }
  });
}

SignalStop::~SignalStop() {
  done_.store(true);
  watcher_.join();
  // A signal that came after the last job still ends the program as it asked.
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace cli
