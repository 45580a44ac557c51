/*
 * Starts programs for scripts, either detached from an argument list or as shell commands stored
 * in a temporary file. The detached path returns at once with the system's error text. The batch
 * path picks a folder, writes the file, runs it, waits up to the limit and deletes it, in that
 * order.
 */
#include "script/ProcessFunctions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "app/Log.h"
#include "app/PathHelpers.h"
#include "platform/ChildProcess.h"
#include "platform/CommandLine.h"

namespace script {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string BatchFolder(const std::optional<std::string>& requested) {
  std::string folder = app::ProgramDirectory();
  if (requested && !requested->empty()) {
    // The mkdir runs only when the path is not yet a directory; if it fails too, the program
    // directory chosen above stays.
    if (IsDirectory(*requested) || mkdir(requested->c_str(), 0755) == 0) folder = *requested;
  }
  if (folder.size() >= 2 && folder.back() != '/') folder += '/';
  return folder;
}

// Writes the bytes as they are; the error number is kept in errno on failure.
bool WriteBatchFile(const std::string& path, const std::string& commands) {
  FILE* file = std::fopen(path.c_str(), "wbe");
  if (!file) return false;
  const bool written = std::fwrite(commands.data(), 1, commands.size(), file) == commands.size();
  // The stream is closed even after a failed write, and fclose may overwrite errno, so the write's
  // own error is kept for the caller's message.
  const int savedErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written) errno = savedErrno;
  return written && closed;
}

void WaitWithLimit(platform::ChildProcess& batch, std::optional<uint32_t> limitMilliseconds) {
  if (!limitMilliseconds || *limitMilliseconds == 0xFFFFFFFFu) {
    batch.Wait();
    return;
  }
  uint64_t left = *limitMilliseconds;
  int status = 0;
  // WaitFor takes an int, so a longer limit is waited in pieces: 3000000000 ms becomes 2147483647
  // and then 852516353. A limit of 0 still checks the batch once.
  do {
    const int step = left > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(left);
    if (batch.WaitFor(step, status)) return;
    left -= static_cast<uint64_t>(step);
  } while (left > 0);
}

}  // namespace

bool StartCommandLine(const std::string& commandLine, std::string& errorText) {
  // Cleared so that an error left by an earlier call cannot show up in errorText, which is filled
  // on success as well.
  errno = 0;
  const bool started = platform::SpawnDetached(platform::SplitCommandLine(commandLine));
  errorText = app::SystemErrorText();
  return started;
}

bool RunBatch(const std::string& commands, const std::optional<std::string>& folder,
              std::optional<uint32_t> limitMilliseconds) {
  const std::string path = BatchFolder(folder) + "tempbat.bat";
  if (!WriteBatchFile(path, commands)) {
    std::printf("create tempbat.bat file failed, error code: %d\r\n", errno);
    std::fflush(stdout);
    return false;
  }
  bool started = false;
  {
    // A batch still running at the limit is handed to a reaper when this goes away.
    platform::ChildProcess batch;
    started = batch.Start({"/bin/sh", path}, platform::ChildProcess::Options{});
    if (started) WaitWithLimit(batch, limitMilliseconds);
  }
  std::remove(path.c_str());
  return started;
}

}  // namespace script
