/*
 * Runs one probe measurement across two processes. RunInChild starts this same executable with a
 * mode word and two folders, main hands those to Run, and Run prints eleven figures that the
 * parent parses back into a ProbeSideResult. The mode decides whether the shared service pool is
 * enabled; everything else is the same for both paths, so their figures can be compared.
 */
#include "bench/ProbeSide.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/PathHelpers.h"
#include "bench/BenchSupport.h"
#include "bench/ProbeStartingTarget.h"
#include "bench/ServiceProcesses.h"
#include "convert/JobList.h"
#include "convert/MediaProbe.h"
#include "convert/ProbeServicePool.h"
#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"

namespace bench {
namespace {

// Has to match the printf at the end of Run in order and types, and the count of 11 that
// RunInChild tests; a new figure means changing all three.
constexpr const char* kLineFormat = "%lf %ld %d %d %d %d %d %d %ld %ld %d";

// The empty path is ruled out before stat, and a file of zero bytes counts as no preview.
bool NonEmptyFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

}  // namespace

const char* ProbeSide::Mode(Path path) { return path == Path::kService ? "probe-side-service" : "probe-side-old"; }

ProbeSideResult ProbeSide::RunInChild(Path path, const std::string& programFolder, const std::string& mediaFolder) {
  ProbeSideResult result;
  // Clears what an earlier child left, so previews don't pile up from one run to the next.
  std::filesystem::remove_all(programFolder + "tmp");
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.captureOutput = true;
  if (!child.Start({platform::ExecutablePath(), Mode(path), programFolder, mediaFolder}, options)) return result;
  // Output is read to its end before waiting: a child blocked on writing output nobody reads would
  // never exit.
  const std::string output = child.ReadAllOutput();
  const int status = child.Wait();
  // The status is tested first, so after a failed child the figures keep their defaults. A line
  // that parses only in part also leaves ran false, though the fields read so far are filled.
  result.ran = status == 0 &&
               std::sscanf(output.c_str(), kLineFormat, &result.seconds, &result.peakKiB, &result.listed,
                           &result.probed, &result.withDuration, &result.withResolution, &result.withPreview,
                           &result.services, &result.serviceMaxPeakKiB, &result.serviceSumPeakKiB,
                           &result.servicesLeft) == 11;
  if (!result.ran) std::fprintf(stderr, "%s on %s ended with status %d\n", Mode(path), mediaFolder.c_str(), status);
  return result;
}

int ProbeSide::Run(Path path, const std::string& programFolder, const std::string& mediaFolder) {
  // Previews land here, so nothing stays behind in the system's temporary folder.
  const std::string temporary = programFolder + "tmp";
  std::filesystem::create_directories(temporary);
  // Set before the job list exists, so whatever looks up TMPDIR during the probes already finds
  // this folder.
  setenv("TMPDIR", temporary.c_str(), 1);
  app::SetProgramDirectoryForTesting(programFolder);
  convert::ProbeServicePool& pool = convert::ProbeServicePool::Shared();
  pool.SetEnabled(path == Path::kService);

  ProbeSideResult result;
  ProbeStartingTarget target;
  const auto start = std::chrono::steady_clock::now();
  {
    convert::JobList jobs(target);
    target.ImportAndProbe(jobs, mediaFolder);
    // The clock stops before the counting below, which keeps its stat calls out of the measured
    // time.
    result.seconds = SecondsSince(start);

    // Read while the jobs still hold their previews and the services still run.
    for (const auto& job : jobs.Snapshot()) {
      ++result.listed;
      if (!job->Probed()) continue;
      ++result.probed;
      // A file whose real duration happens to equal the default is not counted here, so this can
      // be lower than the number of durations really read.
      if (job->Duration() != convert::kDefaultDuration) ++result.withDuration;
      if (!job->Resolution().empty()) ++result.withResolution;
      if (NonEmptyFile(job->PreviewPath())) ++result.withPreview;
    }
    // The order matters: the process ids and peaks are taken while the services run, then the pool
    // shuts down, and only then does StillPresent look for leftovers. Count still works afterwards
    // because it counts the saved ids, not live processes.
    ServiceProcesses services(pool.ServicePids());
    services.ReadPeaks();
    pool.Shutdown();
    result.services = services.Count();
    result.serviceMaxPeakKiB = services.MaxPeakKiB();
    result.serviceSumPeakKiB = services.SumPeakKiB();
    result.servicesLeft = services.StillPresent();
  }
  std::printf("%.3f %ld %d %d %d %d %d %d %ld %ld %d\n", result.seconds, PeakMemoryKiB(), result.listed,
              result.probed, result.withDuration, result.withResolution, result.withPreview, result.services,
              result.serviceMaxPeakKiB, result.serviceSumPeakKiB, result.servicesLeft);
  return 0;
}

}  // namespace bench
