/*
 * Turns setting names into power actions, supplies the countdown length and sends the chosen
 * request to logind through CallLogindManager. The countdown is only reported here:
 * RequestPowerAction does not wait for it, so the caller has to let it pass first. The test bus
 * address is guarded by a mutex, while the countdown override and the request counter are atomics.
 */
#include "platform/PowerAction.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/LogindCall.h"

namespace platform {
namespace {

// The whole request, connecting included, is given up after this.
constexpr int kRequestLimitMs = 4000;

std::mutex g_busLock;
std::string g_testBus;
std::atomic<int> g_requestsRunning{0};

std::string BusAddress() {
  // The address is copied out under the lock, so the lock is not held during the slow bus call.
  std::lock_guard<std::mutex> lock(g_busLock);
  return g_testBus;
}

}  // namespace

PowerAction PowerActionFromName(const std::string& name) {
  if (name == "suspend") return PowerAction::kSuspend;
  if (name == "poweroff") return PowerAction::kPowerOff;
  return PowerAction::kNothing;
}

bool IsPowerActionName(const std::string& name) {
  return name == "nothing" || name == "suspend" || name == "poweroff";
}

namespace {
std::atomic<int> g_testCountdown{-1};
}  // namespace

void SetPowerActionCountdownForTesting(int seconds) { g_testCountdown.store(seconds); }

int PowerActionCountdownSeconds() {
  if (const int seconds = g_testCountdown.load(); seconds >= 0) return seconds;
  const char* text = std::getenv("TOVANIX_AFTER_BATCH_SECONDS");
  if (!text || !*text) return 60;
  char* end = nullptr;
  const long seconds = std::strtol(text, &end, 10);
  // Text left after the number or a value out of range falls back to 60: "90" gives 90, but "90s"
  // and "4000" give 60.
  if (*end != '\0' || seconds < 0 || seconds > 3600) return 60;
  return static_cast<int>(seconds);
}

std::string RequestPowerAction(PowerAction action) {
  if (action == PowerAction::kNothing) return {};
  const std::string method = action == PowerAction::kSuspend ? "Suspend" : "PowerOff";
  // Not interactive: a user who may not do it gets a refusal, never a password prompt.
  return CallLogindManager(method, {false}, BusAddress(), kRequestLimitMs, g_requestsRunning).failure;
}

void SetPowerActionBusForTesting(const std::string& address) {
  std::lock_guard<std::mutex> lock(g_busLock);
  g_testBus = address;
}

int PowerRequestsRunning() { return g_requestsRunning.load(); }

}  // namespace platform
