#pragma once
// A D-Bus of the test's own (dbus-daemon on a socket in a test folder) with a stand-in
// logind on it (tests/platform/helpers/logind_stand_in.cpp), which writes to a record file
// each Inhibit request ("inhibit|what|who|why|mode") and "released" once the caller has
// closed every copy of the lock. Others may add lines to the record file to show order.
#include <string>

#include "platform/ChildProcess.h"

namespace testing_support {

class LogindStandInBus {
 public:
  // folder ends with "/"; the bus socket and the record file go there.
  LogindStandInBus(const std::string& standInProgram, const std::string& folder);
  // Ends the stand-in and the bus.
  ~LogindStandInBus();
  LogindStandInBus(const LogindStandInBus&) = delete;
  LogindStandInBus& operator=(const LogindStandInBus&) = delete;

  // The bus address; empty when dbus-daemon did not start.
  const std::string& Address() const { return address_; }
  // Starts the stand-in ("refuse": it answers every request with an error) and waits until
  // it owns its name. False when it did not get there.
  bool StartStandIn(const std::string& mode = "");
  void StopStandIn();
  bool StandInRunning() const { return standIn_.Running(); }

  const std::string& RecordFile() const { return record_; }
  std::string Record() const;
  bool WaitForRecord(const std::string& text, int timeoutMs) const;

 private:
  std::string standInProgram_;
  std::string record_;
  std::string address_;
  platform::ChildProcess daemon_;
  platform::ChildProcess standIn_;
};

}  // namespace testing_support
