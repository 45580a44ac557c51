#include "bench/EstimateBench.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "app/APPCONFIG.h"
#include "app/Messages.h"
#include "bench/BenchSupport.h"
#include "bench/ProbeStartingTarget.h"
#include "convert/BatchScheduler.h"
#include "convert/JobList.h"
#include "convert/ProfileCatalogue.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Starts the probes as the window does, and keeps every remaining time the batch posts
// with the moment it arrived.
class EstimateRecorder : public ProbeStartingTarget {
 public:
  struct Estimate {
    double at;         // seconds since the batch began
    double remaining;  // negative: none
  };

  bool PostMessage(uint32_t message, intptr_t wParam, intptr_t) override {
    if (message != app::kMsgBatchEstimate) return true;
    std::lock_guard<std::mutex> guard(lock_);
    estimates_.push_back({std::chrono::duration<double>(Clock::now() - start_).count(), static_cast<double>(wParam)});
    return true;
  }
  void Begin() {
    std::lock_guard<std::mutex> guard(lock_);
    estimates_.clear();
    start_ = Clock::now();
  }
  std::vector<Estimate> Estimates() const {
    std::lock_guard<std::mutex> guard(lock_);
    return estimates_;
  }

 private:
  mutable std::mutex lock_;
  Clock::time_point start_;
  std::vector<Estimate> estimates_;
};

// The clips, in the order the batch takes them: a long one, then short ones of the other
// size in between, so both speeds and both lengths run side by side all along, and the
// batch ends on a tail of fewer jobs than workers.
struct ClipKind {
  const char* name;
  const char* size;
  double share;  // of the long length
};
const ClipKind kKinds[] = {{"long", "640x360", 1.0}, {"short", "1280x720", 0.15}, {"short", "640x360", 0.15},
                           {"mid", "1280x720", 0.4}};

// How far the estimate posted last before the moment was from the real end, as a share
// of the time that really remained then. NaN when none had been posted.
double ErrorAt(const std::vector<EstimateRecorder::Estimate>& estimates, double moment, double end,
               double* postedAt) {
  const EstimateRecorder::Estimate* last = nullptr;
  for (const auto& estimate : estimates) {
    if (estimate.at > moment) break;
    if (estimate.remaining >= 0) last = &estimate;
  }
  if (!last) return std::nan("");
  *postedAt = last->at;
  return (last->at + last->remaining - end) / (end - last->at);
}

}  // namespace

int RunEstimateBench(const std::string& sourceRoot, int clips, int workers, double longSeconds, int rounds) {
  const std::string folder = MakeProgramFolder(sourceRoot);
  if (folder.empty()) return 1;
  std::filesystem::create_directories(folder + "clips");
  double mediaSeconds = 0;
  for (int i = 0; i < clips; ++i) {
    const ClipKind& kind = kKinds[i % std::size(kKinds)];
    char name[64];
    std::snprintf(name, sizeof name, "clips/c%02d-%s-%s.mp4", i, kind.name, kind.size);
    const std::string seed = folder + "clips/seed-" + kind.name + "-" + kind.size + ".mp4";
    const double seconds = longSeconds * kind.share;
    if (!std::filesystem::exists(seed) && !MakeClip(seed, kind.size, 25, seconds)) {
      std::fprintf(stderr, "cannot generate a clip\n");
      return 1;
    }
    std::filesystem::copy_file(seed, folder + name);
    mediaSeconds += seconds;
  }
  for (const ClipKind& kind : kKinds) {
    std::filesystem::remove(folder + "clips/seed-" + kind.name + "-" + kind.size + ".mp4");
  }

  convert::BatchRequest request;
  if (!StandardBatchRequest(folder, folder + "out/", workers, request)) return 1;

  EstimateRecorder target;
  convert::JobList jobs(target);
  target.ImportAndProbe(jobs, folder + "clips");
  // Every other clip goes to a second target, as a continued or retried job keeps its
  // own: the batch holds two targets, each at its own speed.
  convert::JobStart second{request.selection, request.outputFolder};
  second.target.resolution = "1280x720";
  size_t index = 0;
  for (const auto& job : jobs.Snapshot()) {
    if (index++ % 2) job->SetStartedWith(second);
  }

  std::printf("estimate: %d clips (%.0f s of media: long %.0f s at 640x360, mid and short at 1280x720 and 640x360), "
              "MP4 480p and 720p, %d workers\n",
              clips, mediaSeconds, longSeconds, workers);
  convert::BatchScheduler scheduler(jobs);
  std::vector<double> quarterErrors, halfErrors;
  bool allConverted = true;
  for (int round = 0; round < rounds; ++round) {
    std::filesystem::remove_all(folder + "out");
    for (const auto& job : jobs.Snapshot()) job->SetState(convert::kJobWaiting);
    const double loadBefore = LoadAverage();
    target.Begin();
    const Clock::time_point start = Clock::now();
    const convert::BatchSummary summary = scheduler.RunBatch(request);
    const double end = SecondsSince(start);
    allConverted = allConverted && summary.converted == clips;
    const auto estimates = target.Estimates();
    double quarterAt = 0, halfAt = 0;
    const double quarter = ErrorAt(estimates, end * 0.25, end, &quarterAt);
    const double half = ErrorAt(estimates, end * 0.5, end, &halfAt);
    std::printf("  round %d: %.1f s, load %.2f-%.2f; first estimate after %.1f s; at a quarter (posted at %.1f s) "
                "%+.1f %%, at half (posted at %.1f s) %+.1f %%\n",
                round + 1, end, loadBefore, LoadAverage(),
                estimates.empty() ? -1.0 : [&] {
                  for (const auto& e : estimates)
                    if (e.remaining >= 0) return e.at;
                  return -1.0;
                }(),
                quarterAt, quarter * 100, halfAt, half * 100);
    if (std::getenv("TOVANIX_ESTIMATE_TRACE")) {
      for (const auto& e : estimates) std::printf("    %6.1f s: %5.0f s left, ends at %6.1f\n", e.at, e.remaining, e.at + e.remaining);
    }
    quarterErrors.push_back(std::fabs(quarter));
    halfErrors.push_back(std::fabs(half));
  }
  const double quarter = Median(quarterErrors) * 100, half = Median(halfErrors) * 100;
  std::printf("  median error: at a quarter %.1f %% (goal 15 %%), at half %.1f %% (goal 10 %%)%s\n", quarter, half,
              allConverted ? "" : "   (some conversions failed)");
  RemoveFolder(folder);
  return allConverted ? 0 : 1;
}

}  // namespace bench
