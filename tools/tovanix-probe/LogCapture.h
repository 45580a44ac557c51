#pragma once
// Collects what FFmpeg's libraries log, formatted as the converter prints it on its error
// stream, while a capture is active; at other times their messages go nowhere. The
// service probes one file at a time on one thread, so one capture at a time is enough.
#include <string>

namespace probe {

class LogCapture {
 public:
  // Installs the libraries' log callback; call once before the first capture.
  static void Install();

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // What was logged since this capture began.
  std::string Text() const;
};

}  // namespace probe
