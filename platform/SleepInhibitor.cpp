#include "platform/SleepInhibitor.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace platform {
namespace {

// A logind that does not answer must not hold up the batch for D-Bus's default 25 s.
constexpr int kCallTimeoutMs = 3000;

std::mutex g_busLock;
std::string g_testBus;
// Threads still asking the bus, a given-up attempt's included.
std::atomic<int> g_attemptsRunning{0};

std::string BusAddress() {
  std::lock_guard<std::mutex> lock(g_busLock);
  return g_testBus;
}

// A connection of its own per lock: the shared system-bus connection would want an
// application object, which the command-line program does not have.
QString ConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("tovanix-sleep-inhibitor-%1").arg(counter.fetch_add(1));
}

// The whole attempt, connecting included, ends within this; the call within its part.
constexpr int kAttemptLimitMs = 4000;

// One attempt's outcome, shared by the batch and the thread that asks the bus.
struct Attempt {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;  // the batch went on without it
  int lockFd = -1;
  std::string failure;
};

void Ask(Attempt& attempt, const std::string& why) {
  struct Running {
    ~Running() { g_attemptsRunning.fetch_sub(1); }
  } running;
  const std::string address = BusAddress();
  const QString name = ConnectionName();
  int lockFd = -1;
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
          QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
      call << QStringLiteral("sleep") << QStringLiteral("Tovanix") << QString::fromStdString(why)
           << QStringLiteral("block");
      const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
      const QList<QVariant> values = reply.arguments();
      if (reply.type() != QDBusMessage::ReplyMessage) {
        failure = reply.errorName().toStdString() + ": " + reply.errorMessage().toStdString();
      } else if (values.size() != 1 || !values.front().canConvert<QDBusUnixFileDescriptor>()) {
        failure = "logind answered without a lock";
      } else {
        const QDBusUnixFileDescriptor held = values.front().value<QDBusUnixFileDescriptor>();
        // The reply's descriptor closes with the message; the lock lives on in a copy that
        // no child process inherits, or a converter would keep the machine awake.
        if (held.isValid()) lockFd = fcntl(held.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        if (lockFd < 0) failure = "logind answered without a lock";
      }
    }
  }
  // The lock is the descriptor alone; the connection is not needed to keep it.
  QDBusConnection::disconnectFromBus(name);
  std::lock_guard<std::mutex> guard(attempt.lock);
  if (attempt.abandoned) {
    if (lockFd >= 0) close(lockFd);
    return;
  }
  attempt.lockFd = lockFd;
  attempt.failure = failure;
  attempt.finished = true;
  attempt.done.notify_one();
}

}  // namespace

SleepInhibitor::SleepInhibitor(const std::string& why) {
  // Connecting has no time limit of its own: a bus that accepts and never answers would
  // hold the batch for as long as it lives. The attempt runs on a thread of its own and
  // is given up at the limit; a lock it still gets afterwards is let go at once.
  auto attempt = std::make_shared<Attempt>();
  g_attemptsRunning.fetch_add(1);
  try {
    std::thread([attempt, why] { Ask(*attempt, why); }).detach();
  } catch (const std::system_error&) {
    g_attemptsRunning.fetch_sub(1);
    failure_ = "no thread to ask logind";
    return;
  }
  std::unique_lock<std::mutex> guard(attempt->lock);
  if (!attempt->done.wait_for(guard, std::chrono::milliseconds(kAttemptLimitMs), [&] { return attempt->finished; })) {
    attempt->abandoned = true;
    failure_ = "the system bus did not answer within " + std::to_string(kAttemptLimitMs) + " ms";
    return;
  }
  lockFd_ = attempt->lockFd;
  failure_ = attempt->failure;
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
