#pragma once
#include <string>

namespace bench {

class TimedApplication;

// A folder of empty media files dropped on the real window: when the scan ends, when all
// rows are listed and painted, when every probe has ended, the longest stretch the
// interface thread was busy, and a wheel step over the full list. With the real converter
// 10,000 probes take most of an hour on two cores: capSeconds ends the wait for them, and
// the rate they ended at is printed. 0 when every goal was met.
int RunImportWindowBench(TimedApplication& application, const std::string& sourceRoot, int files,
                         const std::string& converter, int capSeconds);

}  // namespace bench
