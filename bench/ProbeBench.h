#pragma once
#include <string>

namespace bench {

// Generates the files, runs both sides as child processes and prints their wall times,
// peak memory and the ratio.
int RunProbeBench(const std::string& sourceRoot, int files, int rounds);

// One side each, in the program folder given; prints "seconds peak-KiB probed".
int ProbeWithEngine(const std::string& programFolder);
int ProbeDirectly(const std::string& programFolder);

}  // namespace bench
