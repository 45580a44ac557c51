#pragma once
// Running the converter hidden: collecting everything it prints, or waiting for its end.
#include <string>

#include "convert/ConverterCommand.h"

namespace convert {

inline constexpr int kNoTimeLimit = -1;

// Everything the child wrote to its standard output and standard error, as one text; a
// zero byte cuts the chunk it arrives in. Empty when the child cannot be started.
std::string RunCaptured(const ConverterCommand& command);

// True when the child was started; returns once it has ended or the time limit (in
// milliseconds, kNoTimeLimit for none) has passed. Its output is discarded.
bool RunAndWait(const ConverterCommand& command, int timeLimitMs);

}  // namespace convert
