/*
 * Picks output paths that no two jobs of a batch share. Both public claims go through
 * ClaimFirstFree, which tries the plain name and then numbered ones until Taken, and for
 * ClaimUnused also the disk, finds no objection. The winner is recorded in claimed_, so later
 * claims on the same object avoid it.
 */
#include "convert/OutputNames.h"

#include <filesystem>

#include "app/PathHelpers.h"
#include "convert/JobList.h"

namespace convert {
namespace {

// Works on the text alone, so "/out/./a.mp4" and "/out/a.mp4" count as one claim, but symbolic
// links are not resolved.
std::string Normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

}  // namespace

bool OutputNames::Taken(const std::string& candidate) const {
  if (claimed_.count(Normal(candidate))) return true;
  if (jobs_.ContainsPath(candidate)) return true;
  return jobs_.ContainsSourceFile(IdentityOfFile(candidate));
}

std::string OutputNames::Claim(const std::string& outputFolder, const std::string& sourcePath,
                               const std::string& extension) {
  return ClaimFirstFree(outputFolder, sourcePath, extension, false);
}

std::string OutputNames::ClaimUnused(const std::string& outputFolder, const std::string& sourcePath,
                                     const std::string& extension) {
  return ClaimFirstFree(outputFolder, sourcePath, extension, true);
}

std::string OutputNames::ClaimFirstFree(const std::string& outputFolder, const std::string& sourcePath,
                                        const std::string& extension, bool avoidFiles) {
  const std::string stem = outputFolder + app::BaseName(sourcePath);
  // Held from the first test to the insert; otherwise two threads could find the same name free.
  std::lock_guard<std::mutex> guard(lock_);
  std::string candidate = stem + "." + extension;
  auto used = [&](const std::string& path) {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link also counts as an existing file.
    return Taken(path) || (avoidFiles && std::filesystem::symlink_status(path, ignored).type() !=
                                             std::filesystem::file_type::not_found);
  };
  for (int number = 2; used(candidate); ++number) {
    candidate = stem + " (" + std::to_string(number) + ")." + extension;
  }
  claimed_.insert(Normal(candidate));
  return candidate;
}

}  // namespace convert
