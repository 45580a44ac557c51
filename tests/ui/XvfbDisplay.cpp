/*
 * Starts a private Xvfb server as a child process, learns its display number from a pipe and shuts
 * it down again. Start reads the number and fills the display name only when a whole line has
 * arrived; on any other outcome it calls Stop itself. Stop is also what the destructor runs, so
 * the server does not outlive its object.
 */
#include "tests/ui/XvfbDisplay.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace ui_test {

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  // An unset PATH falls back to the two usual system folders; empty entries are skipped, so the
  // current folder is not searched for them.
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + program;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

XvfbDisplay::~XvfbDisplay() { Stop(); }

bool XvfbDisplay::Start(const std::string& screen, int capMilliseconds) {
  platform::ChildProcess::Options options;
  options.captureOutput = true;  // the display number arrives here
  options.discardOutput = true;  // the server's chatter on standard error is not wanted
  // -displayfd: the server takes the first free number and writes it once it is ready.
  if (!server_.Start({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}, options)) return false;
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMilliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{server_.OutputFd(), POLLIN, 0};
    // Waiting in slices of 100 ms lets the loop look at the deadline again, so the cap can be
    // overrun by about one slice.
    if (poll(&ready, 1, 100) <= 0) continue;
    char byte = 0;
    if (read(server_.OutputFd(), &byte, 1) != 1) break;  // the server ended
    if (byte == '\n') {
      // The line feed marks the number as complete: "99" and a line feed give ":99", while digits
      // cut off by the server's end are dropped.
      if (!number.empty()) name_ = ":" + number;
      break;
    }
    number += byte;
  }
  if (name_.empty()) Stop();
  return !name_.empty();
}

void XvfbDisplay::Stop() {
  if (server_.Pid() <= 0) return;
  int status = 0;
  if (server_.Running()) {
    kill(server_.Pid(), SIGTERM);
    if (!server_.WaitFor(5000, status)) server_.Kill();
  }
  // The child is waited for even if it ended on its own, and only then are its pipe and the name
  // given up.
  server_.Wait();
  server_.CloseOutput();
  name_.clear();
}

}  // namespace ui_test
