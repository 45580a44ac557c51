/*
 * Asks the session bus whether the notification name has an owner before sending, so a desktop
 * without such a service gives false at once and nothing is sent.
 */
#include "ui/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "ui/toolkit/TextCodec.h"

namespace ui {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

bool ServiceAvailable() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  // A failed query yields a default bool, so an error counts as no service.
  return bus.interface()->isServiceRegistered(kService).value();
}

}  // namespace

bool SendDesktopNotification(const std::string& title, const std::string& text) {
  if (!ServiceAvailable()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                                     kService, QStringLiteral("Notify"));
  // Notify has a fixed D-Bus signature, so the argument types matter: 0u stays unsigned (no
  // earlier notification is replaced) and -1 signed (the server picks the expiry time).
  call << QStringLiteral("Tovanix") << 0u << QStringLiteral("tovanix") << toolkit::AnsiToQString(title)
       << toolkit::AnsiToQString(text) << QStringList() << QVariantMap() << -1;
  return QDBusConnection::sessionBus().send(call);
}

}  // namespace ui
