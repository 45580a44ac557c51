/*
 * Decides whether a failed conversion is worth another run, from its result, its error text and
 * the state of the disk now. WorthRetrying rules out successes and runs that never started; after
 * that, one matching sign is enough.
 */
#include "convert/RetryableFailure.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "convert/ConversionRun.h"
#include "convert/FailureReason.h"

namespace convert {
namespace {

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool OutputFolderMissing(const std::string& outputPath) {
  // A bare file name has an empty parent, meaning the current folder, and does not count as
  // missing. With the error code, a folder that cannot be examined counts as missing instead of
  // throwing.
  const std::filesystem::path folder = std::filesystem::path(outputPath).parent_path();
  std::error_code error;
  return !folder.empty() && !std::filesystem::is_directory(folder, error);
}

bool StorageFull(const std::string& errorText) {
  const std::string text = Lowered(errorText);
  return text.find("no space left on device") != std::string::npos ||
         text.find("disk quota exceeded") != std::string::npos;
}

// The converter names the file and the system's reason ("/in/a.mkv: Permission denied");
// only "Invalid data found when processing input" is about what the file holds.
bool ConverterCouldNotOpen(const std::string& errorText, const std::string& sourcePath) {
  const std::string prefix = sourcePath + ": ";
  size_t start = 0;
  while (start <= errorText.size()) {
    size_t end = errorText.find('\n', start);
    if (end == std::string::npos) end = errorText.size();
    const std::string line = WithoutComponentMark(errorText.substr(start, end - start));
    // The path must begin the line. For /in/a.mkv, "/in/a.mkv: Permission denied" leaves
    // "permission denied" and returns true; a line with "invalid data" is passed over and the
    // search goes on.
    if (line.rfind(prefix, 0) == 0) {
      const std::string reason = Lowered(line.substr(prefix.size()));
      if (reason.find("invalid data") == std::string::npos) return true;
    }
    start = end + 1;
  }
  return false;
}

bool WeCannotOpen(const std::string& sourcePath) {
  // Tried afresh after the failure, so it catches a source that is unreachable now even if the
  // error text does not name it.
  const int fd = open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  close(fd);
  return false;
}

}  // namespace

bool WorthRetrying(const ConversionResult& result, const std::string& sourcePath, const std::string& outputPath) {
  if (result.Succeeded() || !result.started) return false;
  return result.stoppedBySignal || OutputFolderMissing(outputPath) || StorageFull(result.errorText) ||
         WeCannotOpen(sourcePath) || ConverterCouldNotOpen(result.errorText, sourcePath);
}

}  // namespace convert
