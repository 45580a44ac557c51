#pragma once
#include <string>

namespace bench {

// The built tovanix-cli converting `clips` generated clips, in a program folder with
// data/, the converter and the probe service, against the very commands it prints with
// --print-commands run directly with the same parallelism. Prints the medians of the
// rounds (the order alternating) and their ratio; 0 when every conversion succeeded.
int RunCliBench(const std::string& sourceRoot, int clips, int workers, double seconds, int rounds);

}  // namespace bench
