#pragma once
// One conversion: the converter runs hidden until it ends, its error stream is read for
// progress and for the reason of a failure.
#include <functional>
#include <string>

#include "convert/ConverterCommand.h"
#include "platform/ProcessPriority.h"

namespace convert {

class StopSwitch;

struct ConversionResult {
  bool started = false;
  int exitStatus = -1;     // 128 + signal for a killed converter
  std::string errorText;   // the converter's last message lines, or why it did not start
  // The converter said it could not write its output to the end, whatever its status.
  bool outputWriteFailed = false;
  // A signal ended the converter: it was killed, or caught the signal and stopped early.
  bool stoppedBySignal = false;
  bool Succeeded() const { return started && exitStatus == 0 && !outputWriteFailed; }
};

// Where a running conversion is, in media seconds.
struct ConversionPosition {
  int percent = -1;        // -1 while the duration is unknown
  double seconds = 0;      // converted so far
  double duration = 0;     // the best known duration; not positive when unknown
};

// onProgress gets the percentage whenever it changed, at most every progressIntervalMs,
// and 100 once a successful run has ended. onPosition (when given) gets the position
// whenever it moved, at most as often: a long film moves by seconds long before its
// percentage changes. A thrown stop switch kills the converter (the result then tells a
// killed converter, 128 + 9). The converter runs at the given CPU and I/O priority.
ConversionResult RunConversion(const ConverterCommand& command, double durationSeconds,
                               const std::function<void(int)>& onProgress, int progressIntervalMs = 250,
                               StopSwitch* stop = nullptr,
                               const std::function<void(const ConversionPosition&)>& onPosition = {},
                               platform::ProcessPriority priority = platform::ProcessPriority::kNormal);

}  // namespace convert
