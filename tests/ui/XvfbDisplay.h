#pragma once
// A private X server (Xvfb) for one test: the server picks a free display number itself
// and reports it once it accepts clients, so tests never guess a number another server
// (or another test program) holds, nor race its start.
#include <string>

#include "platform/ChildProcess.h"

namespace ui_test {

class XvfbDisplay {
 public:
  XvfbDisplay() = default;
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // Starts "Xvfb -screen 0 <screen>"; false when it did not come up within the cap.
  bool Start(const std::string& screen = "1280x800x24", int capMilliseconds = 10000);
  // ":N" once started.
  const std::string& Name() const { return name_; }
  // False once the server has ended on its own (or was stopped).
  bool Running() const { return server_.Pid() > 0 && server_.Running(); }
  void Stop();

 private:
  platform::ChildProcess server_;
  std::string name_;
};

// The program's full path when it is on PATH; empty otherwise.
std::string FindOnPath(const std::string& program);

}  // namespace ui_test
