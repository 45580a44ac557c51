/*
 * Compares two ways of probing the same mix of media, through the services and through the
 * converter alone. Each round runs both sides in child processes by way of ProbeSide; times are
 * collected for a median, while the other figures are merged into one result per side. The report
 * then compares times per file, which lets the slower side work on a smaller sample. Missed speed
 * or memory goals are only printed; the exit code depends on completeness, leftover services and
 * matching findings.
 */
#include "bench/ServiceProbeBench.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/MediaMix.h"
#include "bench/ProbeSide.h"
#include "convert/ProbeQueue.h"

namespace bench {
namespace {

constexpr double kRatioGoal = 20;
constexpr double kSecondsGoalPer1000 = 10;
constexpr long kEngineMemoryGoalKiB = 100 * 1024;

void PrintOutcome(const char* label, const ProbeSideResult& side) {
  std::printf("  %-8s listed %d, probed %d, with duration %d, resolution %d, preview %d\n", label, side.listed,
              side.probed, side.withDuration, side.withResolution, side.withPreview);
}

}  // namespace

int RunServiceProbeBench(const std::string& sourceRoot, int files, int rounds, int oldSample) {
  const std::string folder = MakeProgramFolder(sourceRoot, true);
  if (folder.empty()) return 1;
  MediaMix mix;
  if (!mix.MakeSeeds(folder + "seeds") || !mix.Fill(folder + "media", files)) return 1;
  // A sample of zero, below zero or not smaller than the folder means the old side reads the whole
  // media folder, and no second folder is filled.
  const int oldFiles = oldSample > 0 && oldSample < files ? oldSample : files;
  const std::string oldFolder = oldFiles == files ? folder + "media" : folder + "sample";
  if (oldFiles != files && !mix.Fill(oldFolder, oldFiles)) return 1;

  std::vector<double> serviceTimes, oldTimes;
  ProbeSideResult service, old;
  // Alternate which side goes first, so a drifting machine favours neither.
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      // Round 0 runs service then old, round 1 old then service, and so on.
      const bool useService = (turn == 0) == (round % 2 == 0);
      const ProbeSide::Path path = useService ? ProbeSide::Path::kService : ProbeSide::Path::kConverter;
      const ProbeSideResult result = ProbeSide::RunInChild(path, folder, useService ? folder + "media" : oldFolder);
      (useService ? serviceTimes : oldTimes).push_back(result.seconds);
      ProbeSideResult& kept = useService ? service : old;
      // The last round's findings; the highest peaks of all rounds; every failure.
      ProbeSideResult merged = result;
      // A side counts as run only if it ran in every round; round 0 takes its own result alone,
      // because kept still holds the default false.
      merged.ran = result.ran && (round == 0 || kept.ran);
      merged.peakKiB = std::max(kept.peakKiB, result.peakKiB);
      merged.serviceMaxPeakKiB = std::max(kept.serviceMaxPeakKiB, result.serviceMaxPeakKiB);
      merged.serviceSumPeakKiB = std::max(kept.serviceSumPeakKiB, result.serviceSumPeakKiB);
      // Added up rather than replaced, so a service left over in any round still fails the whole
      // run.
      merged.servicesLeft = kept.servicesLeft + result.servicesLeft;
      kept = merged;
    }
  }

  const double serviceSeconds = Median(serviceTimes), oldSeconds = Median(oldTimes);
  // Dividing by each side's own file count makes a sample comparable. Example: 8 s for 1000 files
  // is 8 ms each, 20 s for a sample of 100 is 200 ms each, and the ratio is 25.
  const double servicePerFile = serviceSeconds / files, oldPerFile = oldSeconds / oldFiles;
  const double ratio = oldPerFile / servicePerFile;
  std::printf("probe-service: %d files (%d video, %d audio only, %d broken), %zu at a time, %d round(s), load %.2f\n",
              files, MediaMix::VideoFiles(files), MediaMix::AudioFiles(files), MediaMix::BrokenFiles(files),
              convert::ProbeQueue::DefaultLimit(), rounds, LoadAverage());
  std::printf("  seeds: %s\n", MediaMix::Describe().c_str());
  std::printf("  service  %8.3f s  %7.2f ms/file   engine peak %ld KiB\n", serviceSeconds, servicePerFile * 1000,
              service.peakKiB);
  std::printf("  old path %8.3f s  %7.2f ms/file   engine peak %ld KiB", oldSeconds, oldPerFile * 1000, old.peakKiB);
  if (oldFiles != files) std::printf("   (%d files; %.1f s for %d by their rate)", oldFiles, oldPerFile * files, files);
  std::printf("\n  services: %d, peak resident max %ld KiB, sum %ld KiB, %s\n", service.services,
              service.serviceMaxPeakKiB, service.serviceSumPeakKiB,
              service.servicesLeft == 0 ? "all ended at shutdown" : "SOME STILL PRESENT after shutdown");
  PrintOutcome("service", service);
  PrintOutcome("old path", old);
  // The goal scales with the folder: 250 files give 10 * 250 / 1000 = 2.5 s.
  const double secondsGoal = kSecondsGoalPer1000 * files / 1000;
  std::printf("  ratio old/new %.1f (goal >= %.0f: %s)   new %.3f s (goal <= %.1f s: %s)   engine peak %.1f MB "
              "(goal < %ld MB: %s)\n",
              ratio, kRatioGoal, ratio >= kRatioGoal ? "met" : "missed", serviceSeconds, secondsGoal,
              serviceSeconds <= secondsGoal ? "met" : "missed", service.peakKiB / 1024.0, kEngineMemoryGoalKiB / 1024,
              service.peakKiB < kEngineMemoryGoalKiB ? "met" : "missed");

  // Both paths read the same files with the same libraries: their findings must agree.
  // A sample of whole rounds of the mix holds the same share of every kind of file.
  const bool comparable = files % MediaMix::SeedCount() == 0 && oldFiles % MediaMix::SeedCount() == 0;
  // Compares shares by cross-multiplying, which needs no rounding: 900 of 1000 against 90 of 100
  // gives 90000 on both sides. The cast comes before the product so that it isn't computed as int.
  auto agree = [&](int serviceCount, int oldCount) {
    return static_cast<long>(serviceCount) * oldFiles == static_cast<long>(oldCount) * files;
  };
  // When either count is not a whole number of mix rounds the shares may rightly differ, so the
  // check is skipped and counts as passed.
  const bool sameFindings = !comparable || (agree(service.withDuration, old.withDuration) &&
                                            agree(service.withResolution, old.withResolution) &&
                                            agree(service.withPreview, old.withPreview));
  if (!sameFindings) std::printf("  the two paths found different durations, resolutions or previews\n");
  RemoveFolder(folder);
  // The probed counts come from the last round, while ran covers all of them.
  const bool complete = service.ran && old.ran && service.probed == files && old.probed == oldFiles;
  return complete && service.servicesLeft == 0 && sameFindings ? 0 : 1;
}

}  // namespace bench
