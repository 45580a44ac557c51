#pragma once
#include <string>

namespace bench {

// Prints both wall times (medians of the rounds) and their ratio; 0 when every
// conversion of both sides succeeded.
int RunBatchBench(const std::string& sourceRoot, int clips, int workers, double seconds, int rounds);

}  // namespace bench
