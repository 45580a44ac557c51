/*
 * Splits paths by plain text search and keeps the program folder in a mutex-guarded cache. The
 * first request or a test fills the cache; of the functions that split a path, only BaseName looks
 * at the disk.
 */
#include "app/PathHelpers.h"

#include <sys/stat.h>

#include <mutex>

#include "platform/FileSystem.h"

namespace app {
namespace {

std::mutex g_directoryMutex;
std::string g_programDirectory;

}  // namespace

std::string ProgramDirectory() {
  std::lock_guard<std::mutex> lock(g_directoryMutex);
  // Empty marks the folder as not yet known, which is how setting an empty one makes the next call
  // compute it again.
  if (g_programDirectory.empty()) {
    std::string exe = platform::ExecutablePath();
    size_t slash = exe.rfind('/');
    g_programDirectory = slash == std::string::npos ? "/" : exe.substr(0, slash + 1);
  }
  return g_programDirectory;
}

void SetProgramDirectoryForTesting(const std::string& directory) {
  std::lock_guard<std::mutex> lock(g_directoryMutex);
  g_programDirectory = directory;
}

std::string TempFileName(const std::string& prefix) {
  return platform::CreateUniqueTempFile(platform::TempDirectory(), prefix);
}

std::string DirectoryPart(const std::string& path) {
  std::string trimmed = path;
  if (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  size_t slash = trimmed.rfind('/');
  // For "/" the trimmed text is empty, so the root comes back as itself; "/a/b/" gives "/a/".
  if (slash == std::string::npos) return path;
  return trimmed.substr(0, slash + 1);
}

std::string FileNamePart(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  return path.substr(slash + 1);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  std::string name = path.substr(slash + 1);
  struct stat info;
  // A folder "/x/v1.2" keeps the name "v1.2", while a file "/x/clip.tar.gz" becomes "clip.tar".
  if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return name;
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace app
