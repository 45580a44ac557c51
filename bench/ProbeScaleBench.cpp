/*
 * Measures how probing scales: for each requested size it fills a media folder from one set of
 * seeds, has ProbeSide probe it in a child process, deletes it and prints a row. The first size
 * becomes the baseline against which later rows work out the cost of their extra files. The exit
 * code is 0 only if every size ran, probed all its files and left no service behind.
 */
#include "bench/ProbeScaleBench.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "bench/BenchSupport.h"
#include "bench/MediaMix.h"
#include "bench/ProbeSide.h"
#include "convert/ProbeQueue.h"

namespace bench {

int RunProbeScaleBench(const std::string& sourceRoot, const std::vector<int>& sizes) {
  // With no size to run the answer is 2, the same code main gives for wrong usage; 1 is kept for
  // failed runs.
  if (sizes.empty()) return 2;
  const std::string folder = MakeProgramFolder(sourceRoot, true);
  if (folder.empty()) return 1;
  MediaMix mix;
  if (!mix.MakeSeeds(folder + "seeds")) return 1;

  std::printf("probe-scale: mixed folders through the probe services, %zu at a time, load %.2f\n",
              convert::ProbeQueue::DefaultLimit(), LoadAverage());
  std::printf("  %6s %9s %8s %11s %8s %13s %13s %13s %s\n", "files", "seconds", "ms/file", "peak KiB", "KiB/file",
              "ms/file more", "KiB/file more", "service KiB", "probed");
  bool allProbed = true;
  int firstSize = 0;
  ProbeSideResult first;
  for (int size : sizes) {
    const std::string media = folder + "media" + std::to_string(size);
    if (!mix.Fill(media, size)) return 1;
    const ProbeSideResult side = ProbeSide::RunInChild(ProbeSide::Path::kService, folder, media);
    std::filesystem::remove_all(media);
    // One bad size settles the exit code, but its row is still printed and the later sizes still
    // run.
    allProbed = allProbed && side.ran && side.probed == size && side.servicesLeft == 0;
    // Beyond the first folder: the time and memory the extra files cost each. Linear
    // growth keeps both near the first folder's own figures per file.
    char moreTime[16] = "-", moreMemory[16] = "-";
    // A repeated first size is left as "-", since the difference would be a division by zero.
    // Example: 1000 files in 2 s, then 3000 in 5 s, gives 3 * 1000 / 2000 = 1.50 ms for each
    // further file.
    if (firstSize > 0 && size != firstSize) {
      std::snprintf(moreTime, sizeof moreTime, "%.2f", (side.seconds - first.seconds) * 1000 / (size - firstSize));
      std::snprintf(moreMemory, sizeof moreMemory, "%.2f",
                    static_cast<double>(side.peakKiB - first.peakKiB) / (size - firstSize));
    }
    std::printf("  %6d %9.3f %8.2f %11ld %8.2f %13s %13s %6ld/%-6ld %d%s\n", size, side.seconds,
                side.seconds * 1000 / size, side.peakKiB, static_cast<double>(side.peakKiB) / size, moreTime,
                moreMemory, side.serviceMaxPeakKiB, side.serviceSumPeakKiB, side.probed,
                side.servicesLeft == 0 ? "" : "  (services left running)");
    if (firstSize == 0) {
      firstSize = size;
      first = side;
    }
  }
  std::printf("  service KiB: the largest service's peak resident memory / all services' together\n");
  RemoveFolder(folder);
  return allProbed ? 0 : 1;
}

}  // namespace bench
