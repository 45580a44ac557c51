// A stand-in for logind on a private bus: answers Inhibit with the write end of a pipe, as
// logind does with its lock descriptor, and records what it was asked and when the caller
// let go (the pipe's other end sees its end once every copy of the lock is closed); a
// Suspend or PowerOff is recorded as "suspend|false" or "poweroff|false" and answered.
// Usage: logind_stand_in BUS_ADDRESS RECORD_FILE [refuse]
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <cstdio>
#include <string>

namespace {

std::FILE* g_record = nullptr;

void Record(const std::string& line) {
  std::fprintf(g_record, "%s\n", line.c_str());
  std::fflush(g_record);
}

class Login1Manager : public QDBusVirtualObject {
 public:
  explicit Login1Manager(bool refuse) : refuse_(refuse) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() == QLatin1String("org.freedesktop.login1.Manager") &&
        (message.member() == QLatin1String("Suspend") || message.member() == QLatin1String("PowerOff"))) {
      std::string asked = message.member().toLower().toStdString();
      for (const QVariant& argument : message.arguments()) asked += "|" + argument.toString().toStdString();
      Record(asked);
      connection.send(refuse_ ? message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                         QStringLiteral("not allowed here"))
                              : message.createReply());
      return true;
    }
    if (message.interface() != QLatin1String("org.freedesktop.login1.Manager") ||
        message.member() != QLatin1String("Inhibit")) {
      connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                               message.member()));
      return true;
    }
    std::string asked = "inhibit";
    for (const QVariant& argument : message.arguments()) asked += "|" + argument.toString().toStdString();
    Record(asked);
    if (refuse_) {
      connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                               QStringLiteral("not allowed here")));
      return true;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    {
      const QDBusUnixFileDescriptor lock(ends[1]);  // a copy travels with the reply
      close(ends[1]);
      connection.send(message.createReply(QVariant::fromValue(lock)));
    }
    auto* watch = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    QObject::connect(watch, &QSocketNotifier::activated, watch, [watch, end = ends[0]] {
      char byte;
      if (read(end, &byte, 1) > 0) return;
      watch->setEnabled(false);
      close(end);
      Record("released");
    });
    return true;
  }

 private:
  bool refuse_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  g_record = std::fopen(argv[2], "a");
  if (!g_record) return 2;
  QCoreApplication application(argc, argv);
  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("bus"));
  Login1Manager manager(argc > 3 && std::string(argv[3]) == "refuse");
  if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &manager) ||
      !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
    Record("cannot serve: " + bus.lastError().message().toStdString());
    return 1;
  }
  Record("ready");
  return application.exec();
}
