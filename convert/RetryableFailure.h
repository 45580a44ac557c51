#pragma once
// Whether a failed job may well succeed when it is simply run again, later or on another
// worker, so that a runner (GNU parallel's retries, a cluster's requeue) should try it
// again rather than report it: the converter was ended by a signal, the output folder was
// missing or full, or the source could not be opened for a reason other than what it
// holds (a share not mounted yet, a permission, an I/O error). A source the converter
// cannot make sense of, arguments it refuses or a missing converter fail the same way on
// every run.
#include <string>

namespace convert {

struct ConversionResult;

bool WorthRetrying(const ConversionResult& result, const std::string& sourcePath, const std::string& outputPath);

}  // namespace convert
