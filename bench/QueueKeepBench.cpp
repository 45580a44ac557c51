#include "bench/QueueKeepBench.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/MessageTarget.h"
#include "bench/BenchSupport.h"
#include "convert/BatchScheduler.h"
#include "convert/JobList.h"
#include "convert/QueueStore.h"

namespace bench {
namespace {

constexpr double kCostGoal = 1.05;
constexpr double kStoreGoalBytes = 2 * 1024 * 1024;

class QuietTarget : public app::MessageTarget {
 public:
  intptr_t SendMessage(uint32_t, intptr_t, intptr_t) override { return 0; }
  bool PostMessage(uint32_t, intptr_t, intptr_t) override { return true; }
};

struct Side {
  double seconds = 0;
  double processorSeconds = 0;  // this process's own (the engine and the store), not the converters'
  uintmax_t storeBytes = 0;
};

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The import and the batch, the store written to the end (its writer has nothing queued).
Side RunSide(const std::string& folder, const std::string& media, bool keep, int round) {
  QuietTarget target;
  Side side;
  const std::string storePath = folder + "queue-" + std::to_string(round) + ".sqlite";
  convert::QueueStore::Opened opened;
  const auto start = std::chrono::steady_clock::now();
  const double processorAtStart = ProcessorSeconds();
  {
    if (keep) opened = convert::QueueStore::Open(storePath);
    convert::JobList jobs(target);
    if (opened.store) jobs.SetObserver(opened.store.get());
    jobs.ImportPaths({media});
    jobs.WaitForImports();
    convert::BatchRequest request;
    request.selection.tab = 1;  // audio: no size to probe for
    request.selection.categoryTitle = "MP3";
    request.outputFolder = folder + "out-" + std::to_string(round) + (keep ? "k/" : "p/");
    request.workerCount = 3;
    convert::BatchScheduler scheduler(jobs);
    scheduler.RunBatch(request);
    if (opened.store) {
      opened.store->Flush();
      jobs.SetObserver(nullptr);
    }
  }
  opened.store.reset();
  side.seconds = SecondsSince(start);
  side.processorSeconds = ProcessorSeconds() - processorAtStart;
  std::error_code ignored;
  if (keep) side.storeBytes = std::filesystem::file_size(storePath, ignored);
  return side;
}

}  // namespace

int RunQueueKeepBench(const std::string& sourceRoot, int files, int rounds) {
  const std::string folder = MakeProgramFolder(sourceRoot);
  if (folder.empty()) return 1;
  // A converter that writes an empty output at once: what is measured is the engine's own
  // work per job (and a shell's start), the harshest ground to compare the store's cost
  // with; every job ends converted, as most do.
  std::filesystem::remove(folder + "ffmpeg");
  std::ofstream(folder + "ffmpeg") << "#!/bin/sh\neval out=\\${$(($# - 1))}\n: > \"$out\"\n";
  std::filesystem::permissions(folder + "ffmpeg", std::filesystem::perms::owner_all);
  const std::string media = folder + "media";
  std::filesystem::create_directories(media);
  for (int i = 0; i < files; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/clip%05d.wav", i);
    std::ofstream(media + name);
  }
  std::printf("queue-keep: %d files imported and converted (a converter that writes an empty file), %d rounds, load %.1f\n", files,
              rounds, LoadAverage());
  std::vector<double> kept, plain, keptProcessor, plainProcessor;
  uintmax_t storeBytes = 0;
  for (int round = 0; round < rounds; ++round) {
    // The order alternates, so neither side always meets a warmer cache.
    for (int turn = 0; turn < 2; ++turn) {
      const bool keep = (round + turn) % 2 == 0;
      const Side side = RunSide(folder, media, keep, round);
      (keep ? kept : plain).push_back(side.seconds);
      (keep ? keptProcessor : plainProcessor).push_back(side.processorSeconds);
      if (keep) storeBytes = side.storeBytes;
      std::printf("  round %d %-10s %.2f s, engine processor %.2f s%s\n", round + 1, keep ? "kept" : "not kept",
                  side.seconds, side.processorSeconds,
                  keep ? (" store " + std::to_string(side.storeBytes / 1024) + " KiB").c_str() : "");
      std::fflush(stdout);
    }
  }
  const double ratio = Median(kept) / Median(plain);
  std::printf("median kept %.2f s, not kept %.2f s, ratio %.3f (goal <= %.2f)\n", Median(kept), Median(plain), ratio,
              kCostGoal);
  // On a busy machine the wall times spread more than the store costs; the engine's own
  // processor time says what keeping adds, converters left out.
  std::printf("engine processor time: kept %.2f s, not kept %.2f s, %+.1f ms a job\n", Median(keptProcessor),
              Median(plainProcessor), (Median(keptProcessor) - Median(plainProcessor)) * 1000 / files);
  std::printf("store after the batch: %.2f MB (goal <= 2 MB)\n", storeBytes / 1048576.0);
  RemoveFolder(folder);
  return ratio <= kCostGoal && storeBytes <= kStoreGoalBytes ? 0 : 1;
}

}  // namespace bench
