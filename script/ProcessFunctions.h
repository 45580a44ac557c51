#pragma once
// Starting programs for scripts. Nothing goes through a shell except the batch of
// runbat, whose whole point is to be shell commands.
#include <cstdint>
#include <optional>
#include <string>

namespace script {

// Splits the command line with the Windows argument rules, looks the program up on PATH
// and starts it without waiting (a reaper collects it when it ends). errorText is the
// system's text for the error right after the attempt.
bool StartCommandLine(const std::string& commandLine, std::string& errorText);

// Writes the commands into folder + "tempbat.bat" and runs that file with /bin/sh, waiting
// until it ends or the limit (milliseconds; none or 0xFFFFFFFF: no limit) has passed, then
// deletes the file (the batch may run on past the limit). The folder is the given one when
// it exists or can be made (one level), else the program directory. True when the batch
// was started.
bool RunBatch(const std::string& commands, const std::optional<std::string>& folder,
              std::optional<uint32_t> limitMilliseconds);

}  // namespace script
