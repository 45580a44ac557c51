#pragma once
// Crash reports: a fatal signal or an unhandled C++ exception writes a text report
// "<folder><YYYY-MM-DD_HH-MM-SS>.dmp" and ends the process at once, without a dialog.
#include <string>

namespace platform {

// Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and std::terminate.
// The folder (ending with "/") and the product facts are copied now, so the signal path
// uses only async-signal-safe calls.
void InstallCrashHandlers(const std::string& reportFolder, const std::string& productLine);

// The report file name for a given time: folder + "YYYY-MM-DD_HH-MM-SS" + ".dmp".
// The time stamp uses the local-time offset captured at installation.
std::string CrashReportPathForTesting(long long unixSeconds);

}  // namespace platform
