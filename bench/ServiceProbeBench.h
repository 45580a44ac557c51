#pragma once
#include <string>

namespace bench {

// A mixed folder of `files` probed by the engine through the probe services and by the
// engine on the converter alone (SetEnabled(false)), each side in a child of its own,
// the order alternating over the rounds. oldSample > 0 runs the converter side on the
// folder's first oldSample files only and scales its time per file. Prints both times,
// their ratio, the engine's and the services' peak memory and the goals; 0 when every
// file of both sides was probed and the services ended at shutdown.
int RunServiceProbeBench(const std::string& sourceRoot, int files, int rounds, int oldSample);

}  // namespace bench
