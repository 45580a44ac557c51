/*
 * Starts the converter as a child process and reads its error pipe on the calling thread until the
 * pipe ends, feeding each chunk to a ConverterOutputReader and handing changed figures to the
 * callbacks. The child is waited for only after that, and its exit status together with what the
 * reader recognised makes up the result. The callbacks run between two reads, so a slow one holds
 * up the reading.
 */
#include "convert/ConversionRun.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "app/Log.h"
#include "convert/ConverterOutputReader.h"
#include "convert/StopSwitch.h"
#include "platform/ChildProcess.h"

namespace convert {

ConversionResult RunConversion(const ConverterCommand& command, double durationSeconds,
                               const std::function<void(int)>& onProgress, int progressIntervalMs,
                               StopSwitch* stop, const std::function<void(const ConversionPosition&)>& onPosition,
                               platform::ProcessPriority priority) {
  ConversionResult result;
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.captureError = true;
  options.discardOutput = true;
  options.dieWithParent = true;  // a killed program leaves no converter behind
  options.priority = priority;
  if (!child.Start(command.arguments, options)) {
    const std::string program = command.arguments.empty() ? std::string() : command.arguments.front();
    result.errorText = program + ": " + app::SystemErrorText();
    return result;
  }
  result.started = true;
  // Declared after child, so it is destroyed first and the registration never outlives the process
  // object it refers to.
  const StopSwitch::Registration registration(stop, child);

  using Clock = std::chrono::steady_clock;
  ConverterOutputReader reader(durationSeconds);
  int lastPercent = -1;
  Clock::time_point lastReport{};
  double lastPosition = -1;
  Clock::time_point lastPositionReport{};
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(child.ErrorFd(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    reader.Feed(buffer, static_cast<size_t>(got));
    const int percent = reader.Percent();
    const Clock::time_point now = Clock::now();
    // A percentage held back by the interval is not stored in lastPercent, so a later chunk can
    // still report it or a newer one.
    if (onProgress && percent >= 0 && percent != lastPercent &&
        now - lastReport >= std::chrono::milliseconds(progressIntervalMs)) {
      onProgress(percent);
      lastPercent = percent;
      lastReport = now;
    }
    const double position = reader.Position();
    if (onPosition && position >= 0 && position != lastPosition &&
        now - lastPositionReport >= std::chrono::milliseconds(progressIntervalMs)) {
      onPosition(ConversionPosition{percent, position, reader.KnownDuration()});
      lastPosition = position;
      lastPositionReport = now;
    }
  }
  // The last message may lack a line break; it must be taken in before the reader is asked for
  // failures, signals or the tail.
  reader.Finish();
  child.CloseError();
  result.exitStatus = child.Wait();
  result.outputWriteFailed = reader.OutputWriteFailed();
  // Statuses 129 to 192 count as death by signal, such as 137 for signal 9; a higher one counts
  // only if the reader saw the closing words.
  result.stoppedBySignal = reader.StoppedBySignal() || (result.exitStatus > 128 && result.exitStatus <= 128 + 64);
  if (!result.Succeeded()) result.errorText = reader.Tail();
  if (onProgress && result.Succeeded() && lastPercent != 100) onProgress(100);
  return result;
}

}  // namespace convert
