/*
 * Compares probing a media folder through the job list with running the probe and preview commands
 * from plain threads. RunProbeBench prepares the files, then starts this same executable once per
 * side and round, with a mode name and the folder as arguments. Each side prints one line of three
 * numbers, which RunSide parses. Separate processes matter for the memory figure: a peak never
 * falls again, so sides sharing a process would hide each other's use.
 */
#include "bench/ProbeBench.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/PathHelpers.h"
#include "bench/BenchSupport.h"
#include "bench/ProbeStartingTarget.h"
#include "convert/ConverterCommand.h"
#include "convert/JobList.h"
#include "convert/MediaProbe.h"
#include "convert/ProbeQueue.h"
#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"

namespace bench {
namespace {

// The zeros stand when a child cannot start or prints nothing readable, and a probed count of 0
// then differs from the number of files.
struct SideResult {
  double seconds = 0;
  long peakKiB = 0;
  int probed = 0;
};

SideResult RunSide(const std::string& mode, const std::string& folder) {
  SideResult result;
  const std::string self = platform::ExecutablePath();
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.captureOutput = true;
  if (!child.Start({self, mode, folder}, options)) return result;
  const std::string output = child.ReadAllOutput();
  child.Wait();
  // The order and types must match the line both sides print, "%.3f %ld %d". Fields that are not
  // parsed keep their zeros.
  std::sscanf(output.c_str(), "%lf %ld %d", &result.seconds, &result.peakKiB, &result.probed);
  return result;
}

// Each side calls this first, before it takes a temporary name or starts threads, because setenv
// must not run while another thread reads the environment.
void UseOwnTemporaryFolder(const std::string& programFolder) {
  // Previews land here, so nothing stays behind in the system's temporary folder.
  const std::string temporary = programFolder + "tmp";
  std::filesystem::create_directories(temporary);
  setenv("TMPDIR", temporary.c_str(), 1);
  app::SetProgramDirectoryForTesting(programFolder);
}

}  // namespace

int ProbeWithEngine(const std::string& programFolder) {
  UseOwnTemporaryFolder(programFolder);
  ProbeStartingTarget target;
  const auto start = std::chrono::steady_clock::now();
  double seconds = 0;
  int probed = 0;
  {
    convert::JobList jobs(target);
    target.ImportAndProbe(jobs, programFolder + "media");
    // Time and count are taken inside the block, so destroying the job list at its end is not
    // timed.
    seconds = SecondsSince(start);
    probed = target.ended.load();
  }
  std::printf("%.3f %ld %d\n", seconds, PeakMemoryKiB(), probed);
  return 0;
}

int ProbeDirectly(const std::string& programFolder) {
  UseOwnTemporaryFolder(programFolder);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> paths;
  if (DIR* dir = opendir((programFolder + "media").c_str())) {
    while (dirent* entry = readdir(dir)) {
      // Leaves out "." and ".." along with hidden files.
      if (entry->d_name[0] != '.') paths.push_back(programFolder + "media/" + entry->d_name);
    }
    closedir(dir);
  }
  // readdir promises no order; sorting gives every run the same sequence of work.
  std::sort(paths.begin(), paths.end());

  std::atomic<size_t> next{0};
  std::atomic<int> probed{0};
  std::vector<std::thread> threads;
  // The thread count comes from the probe queue's own default limit, so the direct side is not
  // given a parallelism of its own.
  for (size_t i = 0; i < convert::ProbeQueue::DefaultLimit(); ++i) {
    threads.emplace_back([&] {
      // The atomic increment hands each index to exactly one thread. With three paths and two
      // threads, 0, 1 and 2 are worked on, and drawing 3 and 4 ends the two loops.
      for (size_t n = next++; n < paths.size(); n = next++) {
        {
          platform::ChildProcess child;
          platform::ChildProcess::Options options;
          options.captureOutput = true;
          options.mergeErrorIntoOutput = true;
          if (child.Start(convert::ProbeCommand(paths[n]).arguments, options)) {
            // The text is dropped, but it has to be drained before Wait so that the child cannot
            // block on a full pipe.
            child.ReadAllOutput();
            child.Wait();
          }
        }
        std::string jpeg = app::TempFileName("PRE");
        // Swaps the last four characters, so a name ending in ".tmp" ends in ".jpg" and the
        // converter can tell the image format from it.
        jpeg.replace(jpeg.size() - 4, 4, ".jpg");
        platform::ChildProcess child;
        platform::ChildProcess::Options options;
        options.discardOutput = true;
        if (child.Start(convert::PreviewCommand(paths[n], jpeg).arguments, options)) child.Wait();
        // Counts files worked through, whatever status the two children ended with.
        ++probed;
      }
    });
  }
  // Joining first makes the time cover the slowest thread and the count final.
  for (std::thread& thread : threads) thread.join();
  std::printf("%.3f %ld %d\n", SecondsSince(start), PeakMemoryKiB(), probed.load());
  return 0;
}

int RunProbeBench(const std::string& sourceRoot, int files, int rounds) {
  const std::string folder = MakeProgramFolder(sourceRoot);
  if (folder.empty()) return 1;
  std::filesystem::create_directories(folder + "media");
  // One small clip is generated and copied, so every file costs the same to probe.
  if (!MakeClip(folder + "seed.mp4", "160x90", 10, 0.5)) return 1;
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "media/clip%04d.mp4", i);
    std::filesystem::copy_file(folder + "seed.mp4", folder + name);
  }

  std::vector<double> engineTimes, directTimes;
  SideResult engine, direct;
  // Alternate which side goes first, so a drifting machine favours neither.
  for (int round = 0; round < rounds; ++round) {
    for (int side = 0; side < 2; ++side) {
      const bool useEngine = (side == 0) == (round % 2 == 0);
      // Clears the previews of the previous run; the child creates the folder again before using
      // it.
      std::filesystem::remove_all(folder + "tmp");
      const SideResult result = RunSide(useEngine ? "probe-engine" : "probe-direct", folder);
      (useEngine ? engineTimes : directTimes).push_back(result.seconds);
      SideResult& kept = useEngine ? engine : direct;
      // The peak is the highest over all rounds, while the probed count is that of the side's last
      // round.
      kept.peakKiB = std::max(kept.peakKiB, result.peakKiB);
      kept.probed = result.probed;
    }
  }
  const double engineSeconds = Median(engineTimes), directSeconds = Median(directTimes);
  std::printf("probe: %d files of 160x90, %zu at a time, load %.2f\n", files, convert::ProbeQueue::DefaultLimit(),
              LoadAverage());
  std::printf("  engine %.3f s (peak %ld KiB, %d probed)   direct %.3f s (peak %ld KiB, %d probed)   ratio %.4f\n",
              engineSeconds, engine.peakKiB, engine.probed, directSeconds, direct.peakKiB, direct.probed,
              engineSeconds / directSeconds);
  RemoveFolder(folder);
  // Only the probed counts decide the status; the ratio is reported without a goal.
  return engine.probed == files && direct.probed == files ? 0 : 1;
}

}  // namespace bench
