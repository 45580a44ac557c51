#include "convert/WholeOutput.h"

#include <cmath>

#include "convert/MediaProbe.h"

namespace convert {

double ReportedDurationSeconds(const std::string& report) {
  const std::string mark = "Duration: ";
  const size_t at = report.find(mark);
  if (at == std::string::npos) return -1;
  return DurationSeconds(report.substr(at + mark.size(), 11));
}

bool IsWholeOutputOf(const std::string& outputPath, const std::string& sourcePath, StopSwitch* stop) {
  const std::string outputReport = ProbeMedia(outputPath, stop);
  if (outputReport.empty() || !ParseProbeProblem(outputReport, outputPath).empty()) return false;
  const double outputSeconds = ReportedDurationSeconds(outputReport);
  if (outputSeconds < 0) return false;
  const double sourceSeconds = ReportedDurationSeconds(ProbeMedia(sourcePath, stop));
  if (sourceSeconds < 0) return false;
  return std::fabs(outputSeconds - sourceSeconds) <= kWholeOutputToleranceSeconds;
}

}  // namespace convert
