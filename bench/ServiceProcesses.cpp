/*
 * Looks up a fixed list of process ids in /proc, first for their peak memory and later for whether
 * they still exist. Both rest on opening the status file, which fails once a process is gone.
 */
#include "bench/ServiceProcesses.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace bench {
namespace {

std::string StatusPath(pid_t pid) { return "/proc/" + std::to_string(pid) + "/status"; }

// The "VmHWM:" line's figure in KiB, 0 when the process is gone.
long PeakResidentKiB(pid_t pid) {
  std::ifstream status(StatusPath(pid));
  std::string line;
  while (std::getline(status, line)) {
    // Skips the six characters of the label; atol passes over the blanks and stops at the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

}  // namespace

void ServiceProcesses::ReadPeaks() {
  // Starts from zero, so a second call replaces the figures instead of adding to them.
  maxPeakKiB_ = sumPeakKiB_ = 0;
  for (pid_t pid : pids_) {
    const long peak = PeakResidentKiB(pid);
    maxPeakKiB_ = std::max(maxPeakKiB_, peak);
    // Resident memory includes shared pages, so the sum counts a page once for each service that
    // maps it.
    sumPeakKiB_ += peak;
  }
}

int ServiceProcesses::StillPresent() const {
  return static_cast<int>(
      std::count_if(pids_.begin(), pids_.end(), [](pid_t pid) { return std::ifstream(StatusPath(pid)).good(); }));
}

}  // namespace bench
