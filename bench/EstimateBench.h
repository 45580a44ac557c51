#pragma once
#include <string>

namespace bench {

// A mixed batch through the real scheduler with the real converter: long and short clips
// of two sizes (two speeds), `workers` at once. Per round, the remaining time the batch
// posted at a quarter and at half of its real duration against its real end. Prints each
// round, the medians and the goals (within 15 % at a quarter, 10 % at half way); 0 when
// every conversion succeeded.
int RunEstimateBench(const std::string& sourceRoot, int clips, int workers, double longSeconds, int rounds);

}  // namespace bench
