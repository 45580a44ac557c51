#include "ProgramFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/PathHelpers.h"
#include "platform/FileSystem.h"

namespace window_shots {
namespace {

namespace fs = std::filesystem;

void CopyFolder(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string MakeTemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "tovanix-shots-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot make a temporary folder");
  return std::string(buffer.data()) + "/";
}

}  // namespace

std::string FindConverter() { return platform::FindProgramOnPath("ffmpeg"); }

ProgramFolder::ProgramFolder(const std::string& sourceRoot) : path_(MakeTemporaryFolder()) {
  CopyFolder(sourceRoot + "data", path_ + "data");
  CopyFolder(sourceRoot + "lang", path_ + "lang");
  converter_ = FindConverter();
  if (!converter_.empty()) fs::create_symlink(converter_, path_ + "ffmpeg");
#ifdef TOVANIX_PROBE_PATH
  fs::create_symlink(TOVANIX_PROBE_PATH, path_ + "tovanix-probe");
#endif
  for (const std::string& folder : {MediaFolder(), OutputFolder(), path_ + "config", path_ + "cache"})
    fs::create_directories(folder);
  // The settings are found through these when the core first reads them, so they must
  // point here before it starts.
  setenv("XDG_CONFIG_HOME", (path_ + "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (path_ + "cache").c_str(), 1);
  app::SetProgramDirectoryForTesting(path_);
}

ProgramFolder::~ProgramFolder() {
  app::SetProgramDirectoryForTesting("");
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace window_shots
