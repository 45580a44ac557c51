#pragma once
// NotifyUser: the one way any part of the program shows a text to the user. The text is
// always logged first; the flags (app/Messages.h) pick the status line, a tray balloon
// and a message box. Callable from any thread.
#include <string>

namespace app {

// The interface registers one handler for the three channels. Each call comes on the
// caller's thread; the handler moves it to the interface thread as it must.
class NotifyHandler {
 public:
  virtual ~NotifyHandler() = default;
  virtual void ShowStatusLine(const std::string& text) = 0;
  virtual void ShowBalloon(const std::string& text) = 0;
  virtual void ShowMessageBox(const std::string& text) = 0;
};

void SetNotifyHandler(NotifyHandler* handler);
NotifyHandler* CurrentNotifyHandler();

// Without a handler the chosen channels print the text on standard error.
void NotifyUser(const std::string& text, int flags);

}  // namespace app
