/*
 * Logs a text, then passes it to the registered handler's channels, or to standard error while
 * there is none.
 */
#include "app/NotifyUser.h"

#include <atomic>
#include <cstdio>

#include "app/Log.h"
#include "app/Messages.h"

namespace app {
namespace {
std::atomic<NotifyHandler*> g_handler{nullptr};
}

void SetNotifyHandler(NotifyHandler* handler) { g_handler.store(handler); }
NotifyHandler* CurrentNotifyHandler() { return g_handler.load(); }

void NotifyUser(const std::string& text, int flags) {
  WriteLog(text);
  NotifyHandler* handler = g_handler.load();
  if (!handler) {
    // Printed once however many channels are chosen; flags with none of these three bits leave the
    // text in the log only.
    if (flags & (kNotifyStatusLine | kNotifyBalloon | kNotifyMessageBox)) {
      std::fprintf(stderr, "%s\n", text.c_str());
    }
    return;
  }
  if (flags & kNotifyStatusLine) handler->ShowStatusLine(text);
  if (flags & kNotifyBalloon) handler->ShowBalloon(text);
  if (flags & kNotifyMessageBox) handler->ShowMessageBox(text);
}

}  // namespace app
