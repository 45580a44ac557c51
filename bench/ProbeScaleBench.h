#pragma once
#include <string>
#include <vector>

namespace bench {

// Mixed folders of each size probed through the probe services, each in a child of its
// own. Prints time and peak memory per size, per file, and what each file beyond the
// smallest folder added, so growth faster than linear shows. 0 when every file was probed.
int RunProbeScaleBench(const std::string& sourceRoot, const std::vector<int>& sizes);

}  // namespace bench
