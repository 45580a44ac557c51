#include "platform/LogindCall.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QVariant>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

// A logind that does not answer must not hold up the caller for D-Bus's default 25 s.
constexpr int kCallTimeoutMs = 3000;

// A connection of its own per call: the shared system-bus connection would want an
// application object, which the command-line program does not have.
QString ConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("tovanix-logind-%1").arg(counter.fetch_add(1));
}

// One call's outcome, shared by the caller and the thread that asks the bus.
struct Call {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;  // the caller went on without it
  LogindReply reply;
};

LogindReply Ask(const std::string& method, const std::vector<LogindArgument>& arguments,
                const std::string& busAddress) {
  const QString name = ConnectionName();
  LogindReply answer;
  {
    QDBusConnection bus = busAddress.empty()
                              ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, name)
                              : QDBusConnection::connectToBus(QString::fromStdString(busAddress), name);
    if (!bus.isConnected()) {
      answer.failure = "no system bus: " + bus.lastError().message().toStdString();
    } else {
      QDBusMessage call = QDBusMessage::createMethodCall(
          QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
          QStringLiteral("org.freedesktop.login1.Manager"), QString::fromStdString(method));
      for (const LogindArgument& argument : arguments) {
        if (const auto* text = std::get_if<std::string>(&argument)) call << QString::fromStdString(*text);
        else call << std::get<bool>(argument);
      }
      const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
      if (reply.type() != QDBusMessage::ReplyMessage) {
        answer.failure = reply.errorName().toStdString() + ": " + reply.errorMessage().toStdString();
      } else {
        const QList<QVariant> values = reply.arguments();
        if (values.size() == 1 && values.front().canConvert<QDBusUnixFileDescriptor>()) {
          const QDBusUnixFileDescriptor held = values.front().value<QDBusUnixFileDescriptor>();
          // The reply's descriptor closes with the message; a copy lives on, and no child
          // process inherits it (a converter would keep the machine awake).
          if (held.isValid()) answer.fd = fcntl(held.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        }
      }
    }
  }
  // What the reply carried is the descriptor alone; the connection is not needed to keep it.
  QDBusConnection::disconnectFromBus(name);
  return answer;
}

}  // namespace

LogindReply CallLogindManager(const std::string& method, const std::vector<LogindArgument>& arguments,
                              const std::string& busAddress, int limitMs, std::atomic<int>& running) {
  auto call = std::make_shared<Call>();
  running.fetch_add(1);
  try {
    std::thread([call, method, arguments, busAddress, &running] {
      LogindReply reply = Ask(method, arguments, busAddress);
      {
        std::lock_guard<std::mutex> guard(call->lock);
        if (call->abandoned) {
          if (reply.fd >= 0) close(reply.fd);
        } else {
          call->reply = std::move(reply);
          call->finished = true;
          call->done.notify_one();
        }
      }
      running.fetch_sub(1);
    }).detach();
  } catch (const std::system_error&) {
    running.fetch_sub(1);
    return {"no thread to ask logind", -1};
  }
  std::unique_lock<std::mutex> guard(call->lock);
  if (!call->done.wait_for(guard, std::chrono::milliseconds(limitMs), [&] { return call->finished; })) {
    call->abandoned = true;
    return {"the system bus did not answer within " + std::to_string(limitMs) + " ms", -1};
  }
  return call->reply;
}

}  // namespace platform
