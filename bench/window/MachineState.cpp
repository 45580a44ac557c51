/*
 * Reads memory figures and process names from /proc afresh on each call; what cannot be read
 * counts as 0.
 */
#include "bench/window/MachineState.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

namespace {

long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Matches only at the line's start; atol skips the blanks and stops at the unit, so "VmRSS:
    // 5120 kB" gives 5120.
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + field.size());
  }
  return 0;
}

}  // namespace

long ResidentKiB() { return StatusKiB("VmRSS:"); }
long PeakResidentKiB() { return StatusKiB("VmHWM:"); }

int CompilersRunning() {
  int running = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  while (dirent* entry = readdir(proc)) {
    // Only entries named by a number are processes.
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
    std::string name;
    if (std::getline(comm, name) && (name == "cc1plus" || name == "cc1" || name == "ld" || name == "ninja")) ++running;
  }
  closedir(proc);
  return running;
}

}  // namespace bench
