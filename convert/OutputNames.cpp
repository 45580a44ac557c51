#include "convert/OutputNames.h"

#include <sys/stat.h>

#include <filesystem>

#include "app/PathHelpers.h"
#include "convert/JobList.h"

namespace convert {
namespace {

std::string Normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

}  // namespace

bool OutputNames::Taken(const std::string& candidate) const {
  if (claimed_.count(Normal(candidate))) return true;
  if (jobs_.ContainsPath(candidate)) return true;
  return jobs_.ContainsSourceFile(IdentityOfFile(candidate));
}

std::string OutputNames::Claim(const std::string& outputFolder, const std::string& sourcePath,
                               const std::string& extension) {
  return ClaimFirst(outputFolder, sourcePath, extension, false);
}

std::string OutputNames::ClaimUnused(const std::string& outputFolder, const std::string& sourcePath,
                                     const std::string& extension) {
  return ClaimFirst(outputFolder, sourcePath, extension, true);
}

std::string OutputNames::ClaimFirst(const std::string& outputFolder, const std::string& sourcePath,
                                    const std::string& extension, bool passOverFiles) {
  const std::string stem = outputFolder + app::BaseName(sourcePath);
  const auto onDisk = [&](const std::string& candidate) {
    struct stat info;
    return passOverFiles && lstat(candidate.c_str(), &info) == 0;
  };
  std::lock_guard<std::mutex> guard(lock_);
  std::string candidate = stem + "." + extension;
  for (int number = 2; Taken(candidate) || onDisk(candidate); ++number) {
    candidate = stem + " (" + std::to_string(number) + ")." + extension;
  }
  claimed_.insert(Normal(candidate));
  return candidate;
}

}  // namespace convert
