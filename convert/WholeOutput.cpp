/*
 * Probes the output first and the source only when the output gave a duration, then compares the
 * two.
 */
#include "convert/WholeOutput.h"

#include <cmath>

#include "convert/MediaProbe.h"

namespace convert {

bool IsWholeOutputOf(const std::string& outputPath, const std::string& sourcePath, StopSwitch* stop) {
  const std::string outputReport = ProbeMedia(outputPath, stop);
  if (outputReport.empty() || !ParseProbeProblem(outputReport, outputPath).empty()) return false;
  const double outputSeconds = ReportedDurationSeconds(outputReport);
  if (outputSeconds < 0) return false;
  const double sourceSeconds = ReportedDurationSeconds(ProbeMedia(sourcePath, stop));
  if (sourceSeconds < 0) return false;
  // Counts in both directions: 59.5 against 60 seconds passes, 58.5 does not.
  return std::fabs(outputSeconds - sourceSeconds) <= kWholeOutputToleranceSeconds;
}

}  // namespace convert
