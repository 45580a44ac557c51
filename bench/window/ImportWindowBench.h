#pragma once
#include <string>

namespace bench {

class TimedApplication;

// A folder of empty media files dropped on the real window: when the scan ends, when all
// rows are listed and painted, when every probe has ended, the longest stretch the
// interface thread was busy, and a wheel step over the full list. 0 when every goal was met.
int RunImportWindowBench(TimedApplication& application, const std::string& sourceRoot, int files,
                         const std::string& converter);

}  // namespace bench
