/*
 * Prints each figure as one aligned line on stdout and remembers whether every goal so far was
 * met.
 */
#include "bench/window/ResultLines.h"

#include <cstdio>
#include <cstdlib>

namespace bench {

void ResultLines::Value(const std::string& name, double value, const std::string& unit) {
  std::printf("%-8s %-44s %12.1f %-4s\n", part_.c_str(), name.c_str(), value, unit.c_str());
}

void ResultLines::AtMost(const std::string& name, double value, double goal, const std::string& unit) {
  const bool met = value <= goal;
  // One miss stays for good, so AllMet can be asked once at the end; Value and Text never change
  // it.
  allMet_ = allMet_ && met;
  std::printf("%-8s %-44s %12.1f %-4s goal <= %.0f %s: %s\n", part_.c_str(), name.c_str(), value, unit.c_str(), goal,
              unit.c_str(), met ? "met" : "MISSED");
}

void ResultLines::Text(const std::string& name, const std::string& text) {
  std::printf("%-8s %-44s %s\n", part_.c_str(), name.c_str(), text.c_str());
}

}  // namespace bench
