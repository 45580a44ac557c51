#pragma once
// The probe services seen from outside: their peak resident memory (VmHWM in
// /proc/PID/status, readable only while they run) and whether they are gone after the
// pool was shut down.
#include <sys/types.h>

#include <vector>

namespace bench {

class ServiceProcesses {
 public:
  explicit ServiceProcesses(std::vector<pid_t> pids) : pids_(std::move(pids)) {}

  // Reads every service's peak now; call before the services end.
  void ReadPeaks();
  int Count() const { return static_cast<int>(pids_.size()); }
  long MaxPeakKiB() const { return maxPeakKiB_; }
  long SumPeakKiB() const { return sumPeakKiB_; }
  // Services whose process still exists, running or not yet collected (a zombie).
  int StillPresent() const;

 private:
  std::vector<pid_t> pids_;
  long maxPeakKiB_ = 0;
  long sumPeakKiB_ = 0;
};

}  // namespace bench
