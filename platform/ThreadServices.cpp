#include "platform/ThreadServices.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<bool> g_fail{false};
}

bool InitializeThreadServices() { return !g_fail.load(); }
void UninitializeThreadServices() {}
void SetThreadServicesFailForTesting(bool fail) { g_fail = fail; }

}  // namespace platform
