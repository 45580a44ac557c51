#pragma once
// A throw-away program folder laid out like an installed copy (data/, lang/, a link
// "ffmpeg" to the system's converter), with the per-user settings and caches inside it,
// so taking pictures never reads or changes the developer's own settings.
#include <string>

namespace window_shots {

class ProgramFolder {
 public:
  // sourceRoot: the source tree holding data/ and lang/, ending with "/".
  explicit ProgramFolder(const std::string& sourceRoot);
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  // Each ends with "/".
  const std::string& Path() const { return path_; }
  std::string MediaFolder() const { return path_ + "media/"; }
  std::string OutputFolder() const { return path_ + "out/"; }
  bool HasConverter() const { return !converter_.empty(); }

 private:
  std::string path_;
  std::string converter_;
};

// The system's converter found on PATH; empty when there is none.
std::string FindConverter();

}  // namespace window_shots
