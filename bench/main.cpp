// bench_convert: how much the conversion engine adds to the converter's own work.
//
//   bench_convert batch [--clips N] [--workers N] [--seconds S] [--rounds N]
//     N generated clips converted by the real scheduler, against the same converter
//     commands run directly with the same parallelism. Figure: engine / direct.
//   bench_convert probe [--files N] [--rounds N]
//     Import and probe of a folder of N small files through the job list, against the
//     same probe and preview commands run directly with the same concurrency; each side
//     runs in a process of its own, so its peak memory is its own. Figure: engine / direct.
//   bench_convert probe-service [--files N] [--rounds N] [--old-sample N]
//     A mixed folder (video of several sizes and codecs, audio only, broken files) probed
//     by the engine through the probe services and by the engine on the converter alone,
//     each in a process of its own. Figures: old / new, seconds, peak memory of the
//     engine and of the services. --old-sample runs the old side on the first N files.
//   bench_convert probe-scale [--sizes 1000,3000,10000]
//     The same mix at each size through the services: seconds and KiB per file.
//   bench_convert estimate [--clips N] [--workers N] [--seconds S] [--rounds N]
//     A mixed batch (long and short clips of two sizes) through the real scheduler: the
//     remaining time it posted at a quarter and at half of its real run against its end.
//   bench_convert queue-keep [--files N] [--rounds N]
//     N files imported and converted in one batch (a converter that writes an empty file), with the kept
//     queue and without it. Figures: kept / not kept, the store's size.
//   bench_convert cli [--clips N] [--workers N] [--seconds S] [--rounds N]
//     The built tovanix-cli against the commands it prints with --print-commands, run
//     directly with the same parallelism. Figure: tovanix-cli / direct.
//
// Run it from a build without sanitizers, on an otherwise idle machine.
//
// The window's side (a 10,000-file drop on the real main window, its busy stretches, a
// wheel step, and memory with 1,000 previews) is bench_window: see bench/window/main.cpp
// and bench/README.md.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BatchBench.h"
#include "bench/CliBench.h"
#include "bench/EstimateBench.h"
#include "bench/ProbeBench.h"
#include "bench/ProbeScaleBench.h"
#include "bench/ProbeSide.h"
#include "bench/QueueKeepBench.h"
#include "bench/ServiceProbeBench.h"

namespace {

int Usage() {
  std::fputs(
      "usage: bench_convert batch [--clips N] [--workers N] [--seconds S] [--rounds N]\n"
      "       bench_convert probe [--files N] [--rounds N]\n"
      "       bench_convert probe-service [--files N] [--rounds N] [--old-sample N]\n"
      "       bench_convert probe-scale [--sizes N,N,...]\n"
      "       bench_convert cli [--clips N] [--workers N] [--seconds S] [--rounds N]\n"
      "       bench_convert estimate [--clips N] [--workers N] [--seconds S] [--rounds N]\n"
      "       bench_convert queue-keep [--files N] [--rounds N]\n"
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
  auto sizesOption = [&](const std::string& name, const std::string& fallback) {
    std::string text = fallback;
    for (const auto& [key, value] : options) {
      if (key == name) text = value;
    }
    std::vector<int> sizes;
    for (size_t at = 0; at < text.size();) {
      const size_t comma = std::min(text.find(',', at), text.size());
      if (const int size = std::atoi(text.substr(at, comma - at).c_str()); size > 0) sizes.push_back(size);
      at = comma + 1;
    }
    return sizes;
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
  if (mode == "probe-service") {
    return bench::RunServiceProbeBench(sourceRoot, static_cast<int>(option("--files", 1000)),
                                       static_cast<int>(option("--rounds", 1)),
                                       static_cast<int>(option("--old-sample", 0)));
  }
  if (mode == "probe-scale") return bench::RunProbeScaleBench(sourceRoot, sizesOption("--sizes", "1000,3000,10000"));
  if (mode == "estimate") {
    return bench::RunEstimateBench(sourceRoot, static_cast<int>(option("--clips", 12)),
                                   static_cast<int>(option("--workers", 3)), option("--seconds", 60),
                                   static_cast<int>(option("--rounds", 5)));
  }
  if (mode == "cli") {
    return bench::RunCliBench(sourceRoot, static_cast<int>(option("--clips", 12)),
                              static_cast<int>(option("--workers", 3)), option("--seconds", 4),
                              static_cast<int>(option("--rounds", 5)));
  }
  if (mode == "queue-keep") {
    return bench::RunQueueKeepBench(sourceRoot, static_cast<int>(option("--files", 10000)),
                                    static_cast<int>(option("--rounds", 3)));
  }
  // The sides of the service measurements, started by "probe-service" and "probe-scale".
  for (auto path : {bench::ProbeSide::Path::kService, bench::ProbeSide::Path::kConverter}) {
    if (mode == bench::ProbeSide::Mode(path) && argc == 4) return bench::ProbeSide::Run(path, argv[2], argv[3]);
  }
  // The two sides of the probe measurement, started by "probe" itself.
  if (mode == "probe-engine" && argc == 3) return bench::ProbeWithEngine(argv[2]);
  if (mode == "probe-direct" && argc == 3) return bench::ProbeDirectly(argv[2]);
  return Usage();
}
