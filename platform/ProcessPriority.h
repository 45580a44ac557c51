#pragma once
// How hard a child process may press on the machine: the converters of a batch run below
// the desktop by default, so a long batch leaves the computer usable.
//   normal: as the program itself;
//   low:    nice 10 and the idle I/O class (disk time only when nobody else wants it);
//   idle:   nice 19, the SCHED_IDLE policy and the idle I/O class.
#include <sys/types.h>

#include <string>

namespace platform {

enum class ProcessPriority { kNormal, kLow, kIdle };

// "normal", "low" or "idle"; anything else (an empty or unknown setting) is low.
ProcessPriority ProcessPriorityFromName(const std::string& name);
// False for a name that is none of the three (the command line refuses it).
bool IsProcessPriorityName(const std::string& name);
std::string ProcessPriorityName(ProcessPriority priority);

// Lowers the calling thread's CPU and I/O priority, never raises it (an unprivileged
// process could not take it back). Only async-signal-safe system calls, so a child may
// call it between fork and exec; a refusal leaves that part as it was.
void LowerOwnPriority(ProcessPriority priority);

// What a process runs with, read back from the kernel (-1 for what could not be read).
struct ProcessPriorityReading {
  int nice = -1;
  int schedulingPolicy = -1;  // SCHED_OTHER, SCHED_IDLE, ...
  int ioClass = -1;           // 0 none (follows nice), 1 real-time, 2 best-effort, 3 idle
};
ProcessPriorityReading ReadProcessPriority(pid_t pid);

inline constexpr int kIoClassIdle = 3;

}  // namespace platform
