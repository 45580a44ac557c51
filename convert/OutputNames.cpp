#include "convert/OutputNames.h"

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
  const std::string stem = outputFolder + app::BaseName(sourcePath);
  std::lock_guard<std::mutex> guard(lock_);
  std::string candidate = stem + "." + extension;
  for (int number = 2; Taken(candidate); ++number) {
    candidate = stem + " (" + std::to_string(number) + ")." + extension;
  }
  claimed_.insert(Normal(candidate));
  return candidate;
}

}  // namespace convert
