#pragma once
// Whether a file already at a job's output name is that job's whole result, so a batch
// that skips what is done may leave the job alone: the probe reads it as media with a
// stream, and its duration is the source's within a second. A truncated file (no index,
// or cut short), a file that is no media and a shorter one are not whole.
#include <string>

namespace convert {

class StopSwitch;

inline constexpr double kWholeOutputToleranceSeconds = 1.0;

// False as well when the source's duration cannot be read: nothing shows the output whole.
bool IsWholeOutputOf(const std::string& outputPath, const std::string& sourcePath, StopSwitch* stop = nullptr);

}  // namespace convert
