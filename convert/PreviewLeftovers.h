#pragma once
// Preview frames live in the shared temporary folder as a reserved "PRE….tmp" and its
// "PRE….jpg". A job removes both when it goes, but a program killed outright cannot. Each
// reservation therefore holds a mark naming the process that made it (its id and start
// time, so a reused id is not mistaken for it); a later start removes the frames whose
// process is gone. Files without the mark, and those of a program still running, stay.
#include <string>

namespace convert {

class PreviewLeftovers {
 public:
  // Writes this process's mark into a reservation it just made; false when it cannot.
  static bool Mark(const std::string& reservationPath);
  // Removes, in the folder (ending with "/"), each marked reservation whose process has
  // ended, with its frame beside it.
  static void RemoveFromEndedRuns(const std::string& folder);
};

}  // namespace convert
