#pragma once
// The kind of folder a user drops: video clips of several sizes, codecs and containers,
// audio-only files and broken files (empty, cut short, not media at all). A few seeds
// are generated once (the converter is slow to make them) and the folder is filled with
// links to them under distinct names, in a repeating order, so the first N files of any
// folder hold the same mix whenever N is a multiple of SeedCount().
#include <string>
#include <vector>

namespace bench {

class MediaMix {
 public:
  // Generates the seeds into folder (made when missing). False when the converter failed.
  bool MakeSeeds(const std::string& folder);

  // Fills folder (made when missing) with count files, "m00000-<seed name>" and on.
  // Hard links where the file system allows, copies otherwise.
  bool Fill(const std::string& folder, int count) const;

  static int SeedCount();
  // How many of count files are video, audio only and broken.
  static int VideoFiles(int count);
  static int AudioFiles(int count);
  static int BrokenFiles(int count);
  // One line naming the seeds, for the report.
  static std::string Describe();

 private:
  std::string seedFolder_;
};

}  // namespace bench
