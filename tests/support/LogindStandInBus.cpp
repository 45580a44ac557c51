/*
 * Runs a private dbus-daemon and a helper program as child processes, and lets a test follow the
 * helper through a shared text file. The constructor writes the bus configuration, starts the
 * daemon and reads its address from the daemon's output; StartStandIn then hands that address and
 * the record path to the helper. Both waits poll the record file every 20 ms, so progress is seen
 * only through what has been written there.
 */
#include "tests/support/LogindStandInBus.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/TestFolder.h"

namespace testing_support {
namespace {

// Reads byte by byte so nothing after the newline is taken from the pipe. The time-out applies to
// each byte, not to the whole line. A time-out, end of file or read error ends the loop too, and
// what came so far, perhaps nothing, is returned.
std::string ReadLine(int fd, int timeoutMs) {
  std::string line;
  char c;
  pollfd readable{fd, POLLIN, 0};
  while (poll(&readable, 1, timeoutMs) == 1 && read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

}  // namespace

LogindStandInBus::LogindStandInBus(const std::string& standInProgram, const std::string& folder)
    : standInProgram_(standInProgram), record_(folder + "logind-record.txt") {
  const std::string config = folder + "bus.conf";
  std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>unix:path=" << folder << "bus</listen>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n";
  // Append mode creates a missing file but keeps the lines of an existing one.
  std::ofstream(record_, std::ios::app).flush();
  platform::ChildProcess::Options options;
  options.captureOutput = true;
  if (daemon_.Start({"dbus-daemon", "--nofork", "--config-file=" + config, "--print-address"}, options)) {
    address_ = ReadLine(daemon_.OutputFd(), 10000);
  }
}

LogindStandInBus::~LogindStandInBus() {
  for (platform::ChildProcess* child : {&standIn_, &daemon_}) {
    child->Kill();
    child->Wait();
  }
}

bool LogindStandInBus::StartStandIn(const std::string& mode) {
  std::vector<std::string> argv = {standInProgram_, address_, record_};
  if (!mode.empty()) argv.push_back(mode);
  platform::ChildProcess::Options options;
  // The search starts at this offset, so a "ready" left by an earlier start does not count: with
  // 30 bytes already recorded, only byte 30 onwards is looked at.
  const size_t readyBefore = Record().size();
  if (!standIn_.Start(argv, options)) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Record().find("ready\n", readyBefore) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end || !standIn_.Running()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void LogindStandInBus::StopStandIn() {
  standIn_.Kill();
  standIn_.Wait();
}

std::string LogindStandInBus::Record() const { return TestFolder::Read(record_); }

// Searches the whole record, so text written before the call matches at once. The file is read at
// least once, even with a time-out of zero.
bool LogindStandInBus::WaitForRecord(const std::string& text, int timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Record().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace testing_support
