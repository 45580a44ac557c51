#include "platform/ThreadServices.h"

#include <atomic>

#include "platform/CrashHandler.h"

namespace platform {
namespace {
std::atomic<bool> g_fail{false};
}

bool InitializeThreadServices() {
  // Every thread of the program passes here first: the place to give it the signal
  // stack its crash report needs.
  EnsureThreadSignalStack();
  return !g_fail.load();
}
void UninitializeThreadServices() {}
void SetThreadServicesFailForTesting(bool fail) { g_fail = fail; }

}  // namespace platform
