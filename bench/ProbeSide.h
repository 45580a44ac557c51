#pragma once
// One side of a probe measurement: a folder imported into the job list and every job
// probed, in a process of its own so its peak memory is its own. The parent starts this
// program again with the side's mode; the child prints its figures on one line.
#include <string>

namespace bench {

struct ProbeSideResult {
  bool ran = false;  // the child ran and printed its figures
  double seconds = 0;
  long peakKiB = 0;   // the engine process
  int listed = 0;     // jobs made from the folder
  int probed = 0;     // jobs whose probe set their results (a broken file's are defaults)
  int withDuration = 0;    // a duration other than the default
  int withResolution = 0;  // a video resolution
  int withPreview = 0;     // a preview picture that is not empty
  int services = 0;        // probe services running at the end
  long serviceMaxPeakKiB = 0;
  long serviceSumPeakKiB = 0;
  int servicesLeft = 0;  // services still there after the pool's shutdown
};

class ProbeSide {
 public:
  // Through the probe services (the program's default), or the converter alone (two
  // converter runs per file, as before the services).
  enum class Path { kService, kConverter };

  static const char* Mode(Path path);
  // In the parent: runs the side in a child and reads its line.
  static ProbeSideResult RunInChild(Path path, const std::string& programFolder, const std::string& mediaFolder);
  // In the child: programFolder becomes the program directory; previews go to its tmp/.
  static int Run(Path path, const std::string& programFolder, const std::string& mediaFolder);
};

}  // namespace bench
