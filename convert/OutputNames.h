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
  // The same, passing over names a file already has on disk too: for a job whose earlier
  // output is kept, not replaced.
  std::string ClaimUnused(const std::string& outputFolder, const std::string& sourcePath,
                          const std::string& extension);

 private:
  bool Taken(const std::string& candidate) const;
  std::string ClaimFirst(const std::string& outputFolder, const std::string& sourcePath, const std::string& extension,
                         bool passOverFiles);

  const JobList& jobs_;
  std::mutex lock_;
  std::set<std::string> claimed_;
};

}  // namespace convert
