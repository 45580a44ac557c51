/*
 * Times how long a window takes to show when its folder already holds a queue. KeepRows fills
 * queue.sqlite through a job list observed by the store, then the session opens its window on the
 * same folder, and the time and the row count are checked. The rows must be written before the
 * window opens, or there would be nothing kept to list.
 */
#include "bench/window/KeptStartBench.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/MessageTarget.h"
#include "bench/BenchSupport.h"
#include "bench/window/MachineState.h"
#include "bench/window/WindowSession.h"
#include "convert/JobList.h"
#include "convert/QueueStore.h"

namespace bench {
namespace {

constexpr double kShownGoalMs = 1000;

// Lets a job list run with no window behind it: messages are answered and dropped.
class QuietTarget : public app::MessageTarget {
 public:
  intptr_t SendMessage(uint32_t, intptr_t, intptr_t) override { return 0; }
  bool PostMessage(uint32_t, intptr_t, intptr_t) override { return true; }
};

// The queue a long session leaves: a third converted, a tenth failed, the rest waiting,
// every row started with a target.
bool KeepRows(const std::string& folder, int files) {
  const std::string media = folder + "media/";
  std::filesystem::create_directories(media);
  convert::QueueStore::Opened opened = convert::QueueStore::Open(folder + "queue.sqlite");
  if (!opened.store) return false;
  QuietTarget target;
  convert::JobList jobs(target);
  jobs.SetObserver(opened.store.get());
  convert::JobStart start;
  start.target.categoryTitle = "MP4";
  start.target.name = "HD 720p";
  start.target.resolution = "1280x720";
  start.outputFolder = folder + "out/";
  for (int i = 0; i < files; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "clip%05d.mp4", i);
    std::ofstream(media + name);
    auto job = std::make_shared<convert::ConversionJob>(media + name, 0);
    jobs.AddJob(job);
    job->SetStartedWith(start);
    // The thirds are tested first, so of 30 rows ten are converted, two fail (1 and 11, as 21 is
    // already converted) and 18 wait.
    const convert::JobState state = i % 3 == 0 ? convert::kJobConverted : i % 10 == 1 ? convert::kJobFailed
                                                                                      : convert::kJobWaiting;
    job->SetOutcome(state, state == convert::kJobFailed ? 1 : 0, start.outputFolder + name,
                    state == convert::kJobFailed ? "Invalid data found when processing input" : "");
    jobs.ReportChange(*job);
  }
  // Flushed while the store is still open, then detached so that nothing the list does while it is
  // destroyed reaches the store.
  opened.store->Flush();
  jobs.SetObserver(nullptr);
  return true;
}

}  // namespace

int RunKeptStartBench(const std::string& sourceRoot, int files) {
  // Probes fail at once: the start is measured, not the converter.
  WindowSession session(sourceRoot, "/bin/false");
  if (session.Folder().empty() || !KeepRows(session.Folder(), files)) return 1;
  std::printf("kept-start: %d kept rows, load %.1f, %d compilers running\n", files, LoadAverage(), CompilersRunning());
  const uintmax_t bytes = std::filesystem::file_size(session.Folder() + "queue.sqlite");
  double shownMs = 0;
  if (!session.Open(&shownMs)) return 1;
  const int listed = session.Window().Rows()->RowCount();
  std::printf("store %.2f MB; window shown after %.0f ms (goal <= %.0f ms) with %d rows listed\n", bytes / 1048576.0,
              shownMs, kShownGoalMs, listed);
  // A quick start that lists fewer rows than were kept fails too.
  return shownMs <= kShownGoalMs && listed == files ? 0 : 1;
}

}  // namespace bench
