#pragma once
// Keeps the system from suspending while a batch converts: a logind "sleep" inhibitor lock
// (org.freedesktop.login1.Manager.Inhibit over the system bus), held from construction to
// destruction. logind drops the lock when its file descriptor is closed, so a crashed
// program never leaves the machine unable to sleep. Without a system bus or logind nothing
// happens and the batch runs as before.
#include <string>

namespace platform {

class SleepInhibitor {
 public:
  // why: the reason shown by "systemd-inhibit --list" and the desktop's power dialogs.
  explicit SleepInhibitor(const std::string& why);
  ~SleepInhibitor();
  SleepInhibitor(const SleepInhibitor&) = delete;
  SleepInhibitor& operator=(const SleepInhibitor&) = delete;

  // True when logind granted the lock.
  bool Held() const { return lockFd_ >= 0; }
  // Why no lock was taken (empty when held): no bus, no logind, or logind's refusal.
  const std::string& Failure() const { return failure_; }

 private:
  int lockFd_ = -1;
  std::string failure_;
};

// Tests point the inhibitor at a bus of their own (a D-Bus address); empty: the system bus.
void SetSleepInhibitorBusForTesting(const std::string& address);
// Attempts still asking the bus, given-up ones included: a test lets them end before the
// process does, since a thread still inside Qt's bus code at exit would use what exit frees.
int SleepInhibitorAttemptsRunning();

}  // namespace platform
