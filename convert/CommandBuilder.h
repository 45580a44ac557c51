#pragma once
// The conversion command of one job: input, two encoder threads, the script's arguments
// (or, for a video target with a size, the built-in size and bit rate), the output and
// "-y". The text is what the log shows; the argument vector is what runs.
#include <string>
#include <vector>

#include "convert/ConverterCommand.h"
#include "convert/EncParamInfo.h"

namespace convert {

class ConversionJob;
class StopSwitch;

// Whether the command needs the source's size: only the built-in arguments do.
bool NeedsSourceResolution(const std::string& scriptArguments, const EncParamInfo& selection);

// The source's size for the command: empty when the command does not need it, the job's
// probe result when it has one, else the result of a probe made now. A batch can thus
// start before the probes have ended (or without them, as tovanix-cli does).
std::string SourceResolutionForCommand(const ConversionJob& job, const std::string& scriptArguments,
                                       const EncParamInfo& selection, StopSwitch* stop = nullptr);

ConverterCommand BuildConversionCommand(const std::string& sourcePath, const std::string& scriptArguments,
                                        const EncParamInfo& selection, const std::string& sourceResolution,
                                        const std::string& outputPath);

// The script's argument text as separate arguments, split with the Windows rules.
std::vector<std::string> SplitScriptArguments(const std::string& arguments);

}  // namespace convert
