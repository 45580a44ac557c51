/*
 * Maps priority names to levels, applies a level to the calling thread through nice, scheduling
 * policy and I/O class, and reads the same three values back for a given process. LowerOwnPriority
 * ignores refused calls, so ReadProcessPriority is the way to see what really took effect.
 */
#include "platform/ProcessPriority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

// The kernel's ioprio interface (linux/ioprio.h); glibc has no wrapper.
constexpr int kIoprioWhoProcess = 1;
// The I/O class sits above the low 13 bits: class 3 is passed as 3 << 13 = 24576, and shifting
// right by 13 gives 3 again.
constexpr int kIoprioClassShift = 13;

int NiceOf(ProcessPriority priority) {
  switch (priority) {
    case ProcessPriority::kLow: return 10;
    case ProcessPriority::kIdle: return 19;
    case ProcessPriority::kNormal: break;
  }
  return 0;
}

}  // namespace

ProcessPriority ProcessPriorityFromName(const std::string& name) {
  if (name == "normal") return ProcessPriority::kNormal;
  if (name == "idle") return ProcessPriority::kIdle;
  return ProcessPriority::kLow;
}

bool IsProcessPriorityName(const std::string& name) { return name == "normal" || name == "low" || name == "idle"; }

std::string ProcessPriorityName(ProcessPriority priority) {
  switch (priority) {
    case ProcessPriority::kNormal: return "normal";
    case ProcessPriority::kIdle: return "idle";
    case ProcessPriority::kLow: break;
  }
  return "low";
}

void LowerOwnPriority(ProcessPriority priority) {
  // Normal changes nothing, so the thread keeps whatever it inherited.
  if (priority == ProcessPriority::kNormal) return;
  // getpriority may return -1 as a value; errno tells it from a failure.
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, 0);
  const int wanted = NiceOf(priority);
  // A higher nice value means less CPU: with 10 wanted, a thread at 5 goes to 10 and one at 15
  // stays. If the current value can't be read, the wanted one is set anyway.
  if (errno != 0 || current < wanted) setpriority(PRIO_PROCESS, 0, wanted);
  if (priority == ProcessPriority::kIdle) {
    // SCHED_IDLE accepts only a static priority of 0, which the zeroed struct supplies.
    const sched_param none{};
    syscall(SYS_sched_setscheduler, 0, SCHED_IDLE, &none);
  }
  syscall(SYS_ioprio_set, kIoprioWhoProcess, 0, kIoClassIdle << kIoprioClassShift);
}

ProcessPriorityReading ReadProcessPriority(pid_t pid) {
  ProcessPriorityReading reading;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (std::getline(stat, line)) {
    // The command name may hold blanks and parentheses: the fields start after its last ")".
    const size_t nameEnd = line.rfind(')');
    if (nameEnd != std::string::npos) {
      // Skips the ")" and the blank after it, so the first field read is the state.
      std::istringstream fields(line.substr(nameEnd + 2));
      std::string field;
      // From field 3 (state): nice is field 19, the policy field 41.
      for (int number = 3; fields >> field; ++number) {
        if (number == 19) reading.nice = std::stoi(field);
        if (number == 41) {
          reading.schedulingPolicy = std::stoi(field);
          break;
        }
      }
    }
  }
  const long io = syscall(SYS_ioprio_get, kIoprioWhoProcess, pid);
  // A failed call returns a negative value and leaves ioClass at -1.
  if (io >= 0) reading.ioClass = static_cast<int>(io >> kIoprioClassShift);
  return reading;
}

}  // namespace platform
