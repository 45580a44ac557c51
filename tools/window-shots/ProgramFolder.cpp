/*
 * Builds a temporary program folder, points the settings, cache and program directory at it, and
 * removes it on destruction. The paths are set through environment variables and an override, so
 * they affect the whole process, not just this object.
 */
#include "ProgramFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/PathHelpers.h"
#include "platform/FileSystem.h"
#include "tools/program-folder/PortableProgramFolder.h"

namespace window_shots {
namespace {

namespace fs = std::filesystem;

std::string MakeTemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "tovanix-shots-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot make a temporary folder");
  return std::string(buffer.data()) + "/";
}

}  // namespace

std::string FindConverter() { return platform::FindProgramOnPath("ffmpeg"); }

ProgramFolder::ProgramFolder(const std::string& sourceRoot) : path_(MakeTemporaryFolder()) {
  converter_ = FindConverter();
  std::string error;
  if (!program_folder::LayOut(path_, sourceRoot, {.converter = converter_}, error)) throw std::runtime_error(error);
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
  // The error code overload keeps a failed removal from throwing out of the destructor; links are
  // removed, not followed.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace window_shots
