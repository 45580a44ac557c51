/*
 * Polls the parent process id on a detached background thread.
 */
#include "tools/tovanix-probe/ParentWatch.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace probe {

void ParentWatch::Start(int intervalMs) {
  const pid_t parent = getppid();
  std::thread([parent, intervalMs] {
    for (;;) {
      // _exit skips exit handlers and static destructors, which could block.
      if (getppid() != parent) _exit(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
  }).detach();
}

}  // namespace probe
