#pragma once
// A notification through the desktop's notification service (org.freedesktop.Notifications
// on the session bus), for desktops without a tray to show balloons.
#include <string>

namespace ui {

// True when the service exists and the notification was handed to it; the call does not
// wait for the service's answer.
bool SendDesktopNotification(const std::string& title, const std::string& text);

}  // namespace ui
