#pragma once
// The conversion command of one job: input, two encoder threads, the script's arguments
// (or, for a video target with a size, the built-in size and bit rate), the output and
// "-y". The text is what the log shows; the argument vector is what runs.
#include <string>
#include <vector>

#include "convert/ConverterCommand.h"
#include "convert/EncParamInfo.h"

namespace convert {

ConverterCommand BuildConversionCommand(const std::string& sourcePath, const std::string& scriptArguments,
                                        const EncParamInfo& selection, const std::string& sourceResolution,
                                        const std::string& outputPath);

// The script's argument text as separate arguments, split with the Windows rules.
std::vector<std::string> SplitScriptArguments(const std::string& arguments);

}  // namespace convert
