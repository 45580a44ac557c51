#include "platform/PowerAction.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

constexpr int kCallTimeoutMs = 3000;
// Connecting has no limit of its own: the whole request is given up after this.
constexpr int kRequestLimitMs = 4000;

std::mutex g_busLock;
std::string g_testBus;
std::atomic<int> g_requestsRunning{0};

std::string BusAddress() {
  std::lock_guard<std::mutex> lock(g_busLock);
  return g_testBus;
}

// A connection of its own per request: the shared system-bus connection would want an
// application object, which the command-line program does not have.
QString ConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("tovanix-power-action-%1").arg(counter.fetch_add(1));
}

struct Request {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  std::string failure;
};

std::string Ask(PowerAction action) {
  const std::string address = BusAddress();
  const QString name = ConnectionName();
  std::string failure;
  {
    QDBusConnection bus = address.empty()
                              ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, name)
                              : QDBusConnection::connectToBus(QString::fromStdString(address), name);
    if (!bus.isConnected()) {
      failure = "no system bus: " + bus.lastError().message().toStdString();
    } else {
      QDBusMessage call = QDBusMessage::createMethodCall(
          QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
          QStringLiteral("org.freedesktop.login1.Manager"),
          action == PowerAction::kSuspend ? QStringLiteral("Suspend") : QStringLiteral("PowerOff"));
      call << false;  // not interactive
      const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
      if (reply.type() != QDBusMessage::ReplyMessage) {
        failure = reply.errorName().toStdString() + ": " + reply.errorMessage().toStdString();
      }
    }
  }
  QDBusConnection::disconnectFromBus(name);
  return failure;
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
  if (*end != '\0' || seconds < 0 || seconds > 3600) return 60;
  return static_cast<int>(seconds);
}

std::string RequestPowerAction(PowerAction action) {
  if (action == PowerAction::kNothing) return {};
  auto request = std::make_shared<Request>();
  g_requestsRunning.fetch_add(1);
  try {
    std::thread([request, action] {
      std::string failure = Ask(action);
      {
        std::lock_guard<std::mutex> guard(request->lock);
        request->failure = std::move(failure);
        request->finished = true;
        request->done.notify_one();
      }
      g_requestsRunning.fetch_sub(1);
    }).detach();
  } catch (const std::system_error&) {
    g_requestsRunning.fetch_sub(1);
    return "no thread to ask logind";
  }
  std::unique_lock<std::mutex> guard(request->lock);
  if (!request->done.wait_for(guard, std::chrono::milliseconds(kRequestLimitMs), [&] { return request->finished; })) {
    return "the system bus did not answer within " + std::to_string(kRequestLimitMs) + " ms";
  }
  return request->failure;
}

void SetPowerActionBusForTesting(const std::string& address) {
  std::lock_guard<std::mutex> lock(g_busLock);
  g_testBus = address;
}

int PowerRequestsRunning() { return g_requestsRunning.load(); }

}  // namespace platform
