#include "convert/KeptFolderTree.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "app/Log.h"
#include "convert/ConversionJob.h"

namespace convert {
namespace {

namespace fs = std::filesystem;

// The folders between the import root's parent and the source, or nothing when the
// source does not lie below the root.
bool PlaceBelowRoot(const std::string& sourcePath, const std::string& importRoot, std::vector<std::string>& place) {
  const fs::path source = fs::path(sourcePath).lexically_normal();
  fs::path root = fs::path(importRoot).lexically_normal();
  if (!root.has_filename()) root = root.parent_path();  // "/media/Trip/"
  if (!source.is_absolute() || !root.is_absolute()) return false;
  const fs::path inside = source.lexically_relative(root);
  if (inside.empty() || *inside.begin() == "..") return false;
  const fs::path relative = source.parent_path().lexically_relative(root.parent_path());
  for (const fs::path& part : relative) {
    const std::string name = part.string();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return false;
    place.push_back(name);
  }
  return true;
}

}  // namespace

std::string KeptTreeFolder(const std::string& outputFolder, const ConversionJob& job) {
  const std::string root = job.ImportRoot();
  if (root.empty()) return outputFolder;
  std::vector<std::string> place;
  if (!PlaceBelowRoot(job.path, root, place)) {
    app::WriteLog("folder tree not kept for " + job.path + ": it does not lie below " + root);
    return outputFolder;
  }
  // The output folder is the user's own choice, made as a batch makes it.
  std::error_code ignored;
  fs::create_directories(outputFolder, ignored);
  // Below it folder by folder, never through a link: create_directories would follow one that
  // someone put into the output folder and make folders wherever it points.
  std::string folder = outputFolder;
  for (const std::string& name : place) {
    folder += name;
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return folder + "/";
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      app::WriteLog("folder tree not kept for " + job.path + ": " + folder + " is no folder of its own");
      return outputFolder;
    }
    folder += '/';
  }
  return folder;
}

}  // namespace convert
