#pragma once
// One call of a method of logind's manager (org.freedesktop.login1.Manager) over a system
// bus connection of its own, the way the power action and the sleep lock ask it.
//
// Connecting has no time limit of its own: a bus that accepts and never answers would
// hold the caller for as long as it lives. So the call runs on a thread of its own and is
// given up after limitMs; a descriptor it still gets afterwards is closed at once.
#include <atomic>
#include <string>
#include <variant>
#include <vector>

namespace platform {

using LogindArgument = std::variant<std::string, bool>;

struct LogindReply {
  std::string failure;  // empty when logind took the call
  // A descriptor the reply carried (the sleep lock), as a copy no child process
  // inherits; -1 without one. The caller owns it.
  int fd = -1;
};

// busAddress: a D-Bus address of a test's own; empty for the system bus. running counts
// the calls still talking to the bus, given-up ones included: their threads use Qt's bus
// code, which must not outlive the process's exit. It must live as long as the program.
LogindReply CallLogindManager(const std::string& method, const std::vector<LogindArgument>& arguments,
                              const std::string& busAddress, int limitMs, std::atomic<int>& running);

}  // namespace platform
