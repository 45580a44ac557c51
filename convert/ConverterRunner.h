#pragma once
// Running the converter hidden: collecting everything it prints, or waiting for its end.
#include <string>

#include "convert/ConverterCommand.h"

namespace convert {

class StopSwitch;

inline constexpr int kNoTimeLimit = -1;

// Everything the child wrote to its standard output and standard error, as one text; a
// zero byte cuts the chunk it arrives in. Empty when the child cannot be started.
// A thrown stop switch kills the child; what it wrote until then is returned.
std::string RunCaptured(const ConverterCommand& command, StopSwitch* stop = nullptr);

// True when the child was started; returns once it has ended, or the time limit (in
// milliseconds, kNoTimeLimit for none) has passed and the child was killed, or the stop
// switch killed it. Its output is discarded.
bool RunAndWait(const ConverterCommand& command, int timeLimitMs, StopSwitch* stop = nullptr);

}  // namespace convert
