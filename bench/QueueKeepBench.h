#pragma once
// What keeping the queue costs: N files imported into the job list and converted in one
// batch, with the kept queue (convert::QueueStore) watching the list and without it.
#include <string>

namespace bench {

int RunQueueKeepBench(const std::string& sourceRoot, int files, int rounds);

}  // namespace bench
