#pragma once
// Output paths of one batch. A job's output is the output folder + the source's base name
// + "." + the target title; when that path is already taken by another job of the batch,
// or is a listed source file, " (2)", " (3)" ... go before the extension. A later batch
// starts afresh, so a job converted again replaces its own earlier output.
#include <mutex>
#include <set>
#include <string>

namespace convert {

class JobList;

class OutputNames {
 public:
  explicit OutputNames(const JobList& jobs) : jobs_(jobs) {}

  // Picks and reserves the output path for a source.
  std::string Claim(const std::string& outputFolder, const std::string& sourcePath, const std::string& extension);
  // As Claim, and a path where a file exists counts as taken too: a job that ran before
  // (converted again, retried, continued) never replaces an earlier output.
  std::string ClaimUnused(const std::string& outputFolder, const std::string& sourcePath, const std::string& extension);

 private:
  std::string ClaimFirstFree(const std::string& outputFolder, const std::string& sourcePath,
                             const std::string& extension, bool avoidFiles);
  bool Taken(const std::string& candidate) const;

  const JobList& jobs_;
  std::mutex lock_;
  std::set<std::string> claimed_;
};

}  // namespace convert
