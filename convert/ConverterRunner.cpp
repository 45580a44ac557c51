#include "convert/ConverterRunner.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "convert/StopSwitch.h"
#include "platform/ChildProcess.h"

namespace convert {

std::string RunCaptured(const ConverterCommand& command, StopSwitch* stop) {
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.captureOutput = true;
  options.mergeErrorIntoOutput = true;
  options.dieWithParent = true;  // a killed program leaves no converter behind
  if (!child.Start(command.arguments, options)) return {};
  const StopSwitch::Registration registration(stop, child);

  std::string result;
  char buffer[4096];
  for (;;) {
    std::memset(buffer, 0, sizeof buffer);
    ssize_t got = read(child.OutputFd(), buffer, sizeof buffer - 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // The chunk counts up to its first zero byte, as a C string would.
    result.append(buffer, strnlen(buffer, static_cast<size_t>(got)));
  }
  child.CloseOutput();
  child.Wait();
  return result;
}

bool RunAndWait(const ConverterCommand& command, int timeLimitMs, StopSwitch* stop) {
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.discardOutput = true;
  options.dieWithParent = true;  // a killed program leaves no converter behind
  if (!child.Start(command.arguments, options)) return false;
  const StopSwitch::Registration registration(stop, child);
  if (timeLimitMs < 0) {
    child.Wait();
  } else {
    int status = 0;
    // At the limit the child is ended: left running it would keep its memory and a core.
    if (!child.WaitFor(timeLimitMs, status)) {
      child.Kill();
      child.Wait();
    }
  }
  return true;
}

}  // namespace convert
