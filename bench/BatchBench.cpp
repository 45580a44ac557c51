/*
 * Times the batch scheduler against running the conversion commands directly with the same number
 * of workers. It lays out a temporary program folder, generates clips, imports them into a job
 * list and prepares one command for each job. The rounds then time both sides, and the medians and
 * their ratio are printed before the folder is removed.
 */
#include "bench/BatchBench.h"

#include <cstdio>
#include <filesystem>

#include "app/APPCONFIG.h"
#include "bench/BenchSupport.h"
#include "bench/ProbeStartingTarget.h"
#include "convert/BatchScheduler.h"
#include "convert/CommandBuilder.h"
#include "convert/JobList.h"
#include "convert/ProfileCatalogue.h"
#include "convert/ScriptParameters.h"
#include "script/ScriptHost.h"

namespace bench {

int RunBatchBench(const std::string& sourceRoot, int clips, int workers, double seconds, int rounds) {
  const std::string folder = MakeProgramFolder(sourceRoot);
  if (folder.empty()) return 1;
  // The direct commands write here and the scheduler is given "engine/", so the two sides' outputs
  // stay apart.
  std::filesystem::create_directories(folder + "direct");
  if (!MakeClipFolder(folder, clips, seconds)) return 1;

  convert::BatchRequest request;
  if (!StandardBatchRequest(folder, folder + "engine/", workers, request)) return 1;

  ProbeStartingTarget target;
  convert::JobList jobs(target);
  target.ImportAndProbe(jobs, folder + "clips");

  // The very commands the workers run, aimed at another folder.
  script::ScriptHost::LoadScript(folder + "data/standard.txt");
  // Built once before any clock starts, so the direct side's time covers only starting the
  // processes and waiting for them.
  std::vector<std::vector<std::string>> commands;
  for (const auto& job : jobs.Snapshot()) {
    const convert::ScriptParameters parameters =
        convert::AskScript(job->sourceType, request.selection.categoryTitle, request.selection.resolution);
    commands.push_back(convert::BuildConversionCommand(job->path, parameters.arguments, request.selection,
                                                       job->Resolution(),
                                                       folder + "direct/" + job->name + ".MP4")
                           .arguments);
  }

  convert::BatchScheduler scheduler(jobs);
  std::vector<double> engineTimes, directTimes;
  bool allConverted = true;
  for (int round = 0; round < rounds; ++round) {
    // Alternate which side goes first, so a drifting machine favours neither.
    for (int side = 0; side < 2; ++side) {
      // Round 0 runs the scheduler first, then the direct side; in round 1 the second comparison
      // is false, which swaps them.
      const bool engine = (side == 0) == (round % 2 == 0);
      const auto start = std::chrono::steady_clock::now();
      if (engine) {
        const convert::BatchSummary summary = scheduler.RunBatch(request);
        engineTimes.push_back(SecondsSince(start));
        // One incomplete round fails the whole run, since a side that converted less would look
        // faster.
        allConverted = allConverted && summary.converted == clips;
      } else {
        const int succeeded = RunDirectly(commands, workers);
        directTimes.push_back(SecondsSince(start));
        allConverted = allConverted && succeeded == clips;
      }
    }
  }
  const double engine = Median(engineTimes), direct = Median(directTimes);
  std::printf("batch: %d clips of %.1f s, 640x360 -> MP4 480p, %d workers, %d rounds, load %.2f\n", clips, seconds,
              workers, rounds, LoadAverage());
  // A ratio above 1 means the scheduler took longer: 12 s against 10 s prints 1.2000.
  std::printf("  scheduler %.3f s   direct %.3f s   ratio %.4f%s\n", engine, direct, engine / direct,
              allConverted ? "" : "   (some conversions failed)");
  RemoveFolder(folder);
  return allConverted ? 0 : 1;
}

}  // namespace bench
