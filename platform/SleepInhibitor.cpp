#include "platform/SleepInhibitor.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QVariant>
#include <atomic>
#include <mutex>

namespace platform {
namespace {

// A logind that does not answer must not hold up the batch for D-Bus's default 25 s.
constexpr int kCallTimeoutMs = 3000;

std::mutex g_busLock;
std::string g_testBus;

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

}  // namespace

SleepInhibitor::SleepInhibitor(const std::string& why) {
  const std::string address = BusAddress();
  const QString name = ConnectionName();
  {
    QDBusConnection bus = address.empty()
                              ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, name)
                              : QDBusConnection::connectToBus(QString::fromStdString(address), name);
    if (!bus.isConnected()) {
      failure_ = "no system bus: " + bus.lastError().message().toStdString();
    } else {
      QDBusMessage call = QDBusMessage::createMethodCall(
          QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
          QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
      call << QStringLiteral("sleep") << QStringLiteral("Tovanix") << QString::fromStdString(why)
           << QStringLiteral("block");
      const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
      const QList<QVariant> values = reply.arguments();
      if (reply.type() != QDBusMessage::ReplyMessage) {
        failure_ = reply.errorName().toStdString() + ": " + reply.errorMessage().toStdString();
      } else if (values.size() != 1 || !values.front().canConvert<QDBusUnixFileDescriptor>()) {
        failure_ = "logind answered without a lock";
      } else {
        const QDBusUnixFileDescriptor lock = values.front().value<QDBusUnixFileDescriptor>();
        // The reply's descriptor closes with the message; the lock lives on in a copy that
        // no child process inherits, or a converter would keep the machine awake.
        if (lock.isValid()) lockFd_ = fcntl(lock.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        if (lockFd_ < 0) failure_ = "logind answered without a lock";
      }
    }
  }
  // The lock is the descriptor alone; the connection is not needed to keep it.
  QDBusConnection::disconnectFromBus(name);
}

SleepInhibitor::~SleepInhibitor() {
  if (lockFd_ >= 0) close(lockFd_);
}

void SetSleepInhibitorBusForTesting(const std::string& address) {
  std::lock_guard<std::mutex> lock(g_busLock);
  g_testBus = address;
}

}  // namespace platform
