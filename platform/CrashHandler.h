#pragma once
// Crash reports: a fatal signal or an unhandled C++ exception writes a text report
// "<folder><YYYY-MM-DD_HH-MM-SS>.dmp" and ends the process at once, without a dialog.
#include <string>

namespace platform {

// Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and std::terminate.
// The folder (ending with "/") and the product facts are copied now, so the signal path
// uses only async-signal-safe calls.
void InstallCrashHandlers(const std::string& reportFolder, const std::string& productLine);

// Gives the calling thread an alternate signal stack of its own (once; it goes with the
// thread), so a stack overflow there still leaves a report: the handler cannot run on the
// stack that overflowed. The installing thread gets one from InstallCrashHandlers;
// InitializeThreadServices calls this for every thread the program starts.
void EnsureThreadSignalStack();

// The report file name for a given time: folder + "YYYY-MM-DD_HH-MM-SS" + ".dmp".
// The time stamp uses the local-time offset captured at installation.
std::string CrashReportPathForTesting(long long unixSeconds);

}  // namespace platform
