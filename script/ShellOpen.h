#pragma once
// Opening a document or an address the way the desktop does (the user's browser for web
// addresses). Used by scripts, the window's links and the update check; any thread.
#include <string>

namespace script {

// The show state of a normal window; the desktop decides how windows appear, so the
// state is accepted for the callers' sake and otherwise unused.
inline constexpr int kShowNormal = 1;

// Runs xdg-open with the target as one argument. When that cannot start or reports a
// failure, starts the program the desktop associates with web pages, its command cut at
// the address placeholder and the target appended as one argument. Never uses a shell.
// An empty target, or one that begins with "-" (it would read as an option), is refused.
bool ShellOpen(const std::string& target, int show = kShowNormal);

}  // namespace script
