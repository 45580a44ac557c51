#include "app/ProgramLayout.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/PathHelpers.h"
#include "platform/FileSystem.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kShareFolder = "../share/tovanix/";
constexpr const char* kCatalogueFile = "script.xml";
constexpr const char* kLibexecFolder = "../libexec/tovanix/";
constexpr const char* kProbeServiceName = "tovanix-probe";

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string AsFolder(const fs::path& path) {
  std::string folder = path.lexically_normal().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// A folder below a per-user base, made when missing; an unusable base still gives the
// path, and the first write there reports the error.
std::string UserFolder(const std::string& base) {
  const std::string folder = AsFolder(fs::path(base) / "tovanix");
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder;
}


}  // namespace

bool RunsFromInstalledCopy() {
  const std::string program = ProgramDirectory();
  return !IsDirectory(program + "data") && IsDirectory(program + kShareFolder + "data");
}

std::string ShippedFilesDirectory() {
  const std::string program = ProgramDirectory();
  return RunsFromInstalledCopy() ? AsFolder(program + kShareFolder) : program;
}

bool KeepsFilesBesideProgram() {
  return !RunsFromInstalledCopy() && access(ProgramDirectory().c_str(), W_OK) == 0;
}

std::string StateDirectory() {
  return KeepsFilesBesideProgram() ? ProgramDirectory() : UserFolder(platform::StateHome());
}

std::string UserFilesDirectory() {
  return KeepsFilesBesideProgram() ? ProgramDirectory() : UserFolder(platform::DataHome());
}

std::string DefaultOutputFolder() {
  // Never the program folder: outputs there are lost when it is updated or removed, and a
  // read-only one would fail every job.
  const std::string videos = platform::VideosFolder();
  return AsFolder(videos.empty() ? platform::UserHome() : videos);
}

std::string ConverterProgram() {
  const std::string beside = ProgramDirectory() + "ffmpeg";
  if (access(beside.c_str(), F_OK) == 0 || !RunsFromInstalledCopy()) return beside;
  const std::string found = platform::FindProgramOnPath("ffmpeg");
  return found.empty() ? beside : found;
}

std::string ProbeServiceProgram() {
  const std::string beside = ProgramDirectory() + kProbeServiceName;
  if (access(beside.c_str(), X_OK) == 0) return beside;
  if (!RunsFromInstalledCopy()) return {};
  const std::string installed = fs::path(ProgramDirectory() + kLibexecFolder + kProbeServiceName).lexically_normal();
  return access(installed.c_str(), X_OK) == 0 ? installed : std::string();
}

bool SeedUserScripts(std::string& error) {
  if (KeepsFilesBesideProgram()) return true;
  const fs::path shipped = ShippedFilesDirectory() + "data";
  const fs::path target = UserFilesDirectory() + "data";
  std::error_code ec;
  if (fs::exists(target / kCatalogueFile, ec)) return true;
  fs::create_directories(target, ec);
  if (ec) {
    error = target.string() + ": " + ec.message();
    return false;
  }
  // The scripts first and the catalogue last: a catalogue is only there once every script
  // it names is, so an interrupted copy is simply done again next time.
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped, ec)) {
    std::error_code kindError;
    if (entry.path().extension() != ".txt" || !entry.is_regular_file(kindError)) continue;
    fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::skip_existing, ec);
    if (ec) break;
  }
  if (!ec && fs::exists(shipped / kCatalogueFile)) {
    fs::copy_file(shipped / kCatalogueFile, target / kCatalogueFile, fs::copy_options::skip_existing, ec);
  }
  if (ec) {
    error = target.string() + ": " + ec.message();
    return false;
  }
  // Installed files are read-only for the user; the copies must not be, or the first
  // signed download could not replace them.
  for (const fs::directory_entry& entry : fs::directory_iterator(target, ec)) {
    std::error_code ignored;
    fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ignored);
  }
  return true;
}

}  // namespace app
