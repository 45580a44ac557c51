/*
 * Takes a logind sleep lock in the constructor and releases it in the destructor by closing the
 * descriptor. The constructor blocks until logind answers or the limit passes, and reports failure
 * through failure_ rather than by throwing.
 */
#include "platform/SleepInhibitor.h"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

#include "platform/LogindCall.h"

namespace platform {
namespace {

// The whole attempt, connecting included, is given up after this.
constexpr int kAttemptLimitMs = 4000;

std::mutex g_busLock;
std::string g_testBus;
// Threads still asking the bus, a given-up attempt's included.
std::atomic<int> g_attemptsRunning{0};

std::string BusAddress() {
  std::lock_guard<std::mutex> lock(g_busLock);
  return g_testBus;
}

}  // namespace

SleepInhibitor::SleepInhibitor(const std::string& why) {
  const LogindReply reply =
      CallLogindManager("Inhibit", {std::string("sleep"), std::string("Tovanix"), why, std::string("block")},
                        BusAddress(), kAttemptLimitMs, g_attemptsRunning);
  lockFd_ = reply.fd;
  failure_ = reply.failure;
  // A reply can succeed yet carry no usable descriptor; naming that a failure keeps an empty
  // failure_ equivalent to a held lock.
  if (failure_.empty() && lockFd_ < 0) failure_ = "logind answered without a lock";
}

SleepInhibitor::~SleepInhibitor() {
  if (lockFd_ >= 0) close(lockFd_);
}

int SleepInhibitorAttemptsRunning() { return g_attemptsRunning.load(); }

void SetSleepInhibitorBusForTesting(const std::string& address) {
  std::lock_guard<std::mutex> lock(g_busLock);
  g_testBus = address;
}

}  // namespace platform
