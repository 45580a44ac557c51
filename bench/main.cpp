// bench_convert: how much the conversion engine adds to the converter's own work.
//
//   bench_convert batch [--clips N] [--workers N] [--seconds S] [--rounds N]
//     N generated clips converted by the real scheduler, against the same converter
//     commands run directly with the same parallelism. Figure: engine / direct.
//   bench_convert probe [--files N] [--rounds N]
//     Import and probe of a folder of N small files through the job list, against the
//     same probe and preview commands run directly with the same concurrency; each side
//     runs in a process of its own, so its peak memory is its own. Figure: engine / direct.
//
// Run it from a build without sanitizers, on an otherwise idle machine.
//
// The window's side (a 10,000-file drop on the real main window, its busy stretches, a
// wheel step, and memory with 1,000 previews) is bench_window: see bench/window/main.cpp
// and bench/README.md.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BatchBench.h"
#include "bench/ProbeBench.h"

namespace {

int Usage() {
  std::fputs(
      "usage: bench_convert batch [--clips N] [--workers N] [--seconds S] [--rounds N]\n"
      "       bench_convert probe [--files N] [--rounds N]\n"
      "The source tree (for data/) is found through TOVANIX_SOURCE, else the current folder.\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  std::vector<std::pair<std::string, std::string>> options;
  for (int i = 2; i + 1 < argc; i += 2) options.emplace_back(argv[i], argv[i + 1]);
  auto option = [&](const std::string& name, double fallback) {
    for (const auto& [key, value] : options) {
      if (key == name) return std::atof(value.c_str());
    }
    return fallback;
  };
  const char* source = std::getenv("TOVANIX_SOURCE");
  const std::string sourceRoot = source ? std::string(source) + "/" : std::string("./");

  if (mode == "batch") {
    return bench::RunBatchBench(sourceRoot, static_cast<int>(option("--clips", 12)),
                                static_cast<int>(option("--workers", 3)), option("--seconds", 4),
                                static_cast<int>(option("--rounds", 3)));
  }
  if (mode == "probe") {
    return bench::RunProbeBench(sourceRoot, static_cast<int>(option("--files", 1000)),
                                static_cast<int>(option("--rounds", 1)));
  }
  // The two sides of the probe measurement, started by "probe" itself.
  if (mode == "probe-engine" && argc == 3) return bench::ProbeWithEngine(argv[2]);
  if (mode == "probe-direct" && argc == 3) return bench::ProbeDirectly(argv[2]);
  return Usage();
}
