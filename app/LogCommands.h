#pragma once
// The two log commands of the main window.
#include <string>

namespace app {

// Copies the log to program directory + product name + ".txt" and opens the copy with
// the desktop's text opener (xdg-open, no shell). Returns the copy's path; the opener is
// started even when the copy failed.
std::string ViewLog();
// Closes the log (it ends with "exit"), deletes it, reports "日志清除成功" on the status
// line and opens a fresh log with the same path.
void ClearLog();

}  // namespace app
