/*
 * Turns printed job lines into argument vectors, skipping blank lines; the first unreadable line
 * ends the reading and leaves the earlier vectors in place.
 */
#include "bench/PrintedCommands.h"

#include <sstream>

#include "convert/JobLine.h"

namespace bench {

bool PrintedCommands::Read(const std::string& printed) {
  commands_.clear();
  std::istringstream lines(printed);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    convert::JobLine job;
    std::string error;
    if (!convert::ParseJobLine(line, job, error)) return false;
    commands_.push_back(std::move(job.argv));
  }
  return true;
}

}  // namespace bench
