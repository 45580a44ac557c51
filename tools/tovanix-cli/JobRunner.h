#pragma once
// --run-job: runs job lines (as --print-commands prints them) exactly as a batch runs a
// job: the worker's own converter, no shell, the output written under a hidden name and
// renamed only on success, the reason of a failure as the window gives it. Prints one
// result line per job:
//   {"v":1,"id":"…","source":"…","output":"…","outcome":"converted"|"failed"|"stopped",
//    "seconds":1.25,"exit":0,"retry":false,"reason":"…"}
#include <cstdio>
#include <string>
#include <vector>

#include "convert/JobLine.h"
#include "convert/PathMap.h"

namespace convert {
class StopSwitch;
}

namespace cli {

// Exit statuses of --run-job.
inline constexpr int kAllConverted = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kRefused = 2;
// Every failure may succeed when run again (EX_TEMPFAIL): a runner should retry.
inline constexpr int kRetryLater = 75;

// Reads every line first (files in order, standard input when there is none or for "-"),
// so one malformed line, or one whose argv does not start with the converter, refuses the
// whole input (status 2, the reason on standard error) before anything runs. Blank lines
// are skipped.
bool ReadJobLines(const std::vector<std::string>& files, const convert::PathMap& pathMap,
                  std::vector<convert::JobLine>& jobs, std::string& error);

// Runs the jobs one after another and returns the exit status. A thrown stop switch (a
// stop signal, cli/SignalStop.h) ends the running job, reported as stopped and worth
// retrying, and starts no further one.
int RunJobs(const std::vector<convert::JobLine>& jobs, convert::StopSwitch& stop, std::FILE* out);

// The whole of --run-job; the status to exit with.
int RunJobCommand(const std::vector<std::string>& files, const convert::PathMap& pathMap, convert::StopSwitch& stop,
                  std::FILE* out);

}  // namespace cli
