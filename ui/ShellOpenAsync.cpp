/*
 * Starts the desktop's opener on a detached thread, after a check of the address for feed links.
 */
#include "ui/ShellOpenAsync.h"

#include <thread>

#include "app/Log.h"
#include "net/WebAddress.h"
#include "script/ShellOpen.h"

namespace ui {

void OpenInBackground(const std::string& target) {
  if (target.empty()) return;
  // The target is captured by copy, since the thread may outlive the caller's string.
  std::thread([target] { script::ShellOpen(target, script::kShowNormal); }).detach();
}

bool OpenFeedAddress(const std::string& address, bool allowMail) {
  if (!net::IsWebAddress(address, allowMail)) {
    std::string shown = address.substr(0, 200);
    // Control characters become "?", so a line break in the address cannot start a new log line.
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    app::WriteLog("refused to open an address that is not a web address: " + shown);
    return false;
  }
  OpenInBackground(address);
  return true;
}

}  // namespace ui
