/*
 * Shows or clears the running log, taking its path from the log itself and reporting on the status
 * line.
 */
#include "app/LogCommands.h"

#include <cstdio>
#include <filesystem>

#include "app/LanguagePacks.h"
#include "app/Log.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/PathHelpers.h"
#include "app/ProductIdentity.h"
#include "app/ProgramLayout.h"
#include "platform/ChildProcess.h"

namespace app {

std::string ViewLog() {
  const std::string copy = StateDirectory() + Identity().productName + ".txt";
  std::error_code ec;
  std::filesystem::copy_file(LogFilePath(), copy, std::filesystem::copy_options::overwrite_existing, ec);
  if (!platform::SpawnDetached({"xdg-open", copy})) {
    NotifyUser("xdg-open: " + SystemErrorText(), kNotifyStatusLine);
  }
  return copy;
}

void ClearLog() {
  const std::string path = LogFilePath();
  // Closing comes first, or later lines would go into the deleted file. Until OpenLog succeeds,
  // WriteLog returns false and other threads' lines are lost.
  CloseLog();
  std::remove(path.c_str());
  NotifyUser(TextOr("core_log_cleared", "日志清除成功"), kNotifyStatusLine);
  OpenLog(path);
}

}  // namespace app
