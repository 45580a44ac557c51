#include "tools/tovanix-probe/LogCapture.h"

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace probe {
namespace {

std::mutex captureLock;
std::string* activeCapture = nullptr;
std::string capturedText;
// Whether the next line starts with its context's "[name @ address] " prefix, kept from
// one call to the next as the libraries' own printer keeps it.
int printPrefix = 1;

void Collect(void* context, int level, const char* format, va_list arguments) {
  if (level > av_log_get_level()) return;
  std::lock_guard<std::mutex> guard(captureLock);
  if (!activeCapture) return;
  char line[4096];
  va_list copy;
  va_copy(copy, arguments);
  av_log_format_line2(context, level, format, copy, line, sizeof line, &printPrefix);
  va_end(copy);
  activeCapture->append(line);
}

}  // namespace

void LogCapture::Install() { av_log_set_callback(Collect); }

LogCapture::LogCapture() {
  std::lock_guard<std::mutex> guard(captureLock);
  capturedText.clear();
  printPrefix = 1;
  activeCapture = &capturedText;
}

LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> guard(captureLock);
  activeCapture = nullptr;
}

std::string LogCapture::Text() const {
  std::lock_guard<std::mutex> guard(captureLock);
  return capturedText;
}

}  // namespace probe
