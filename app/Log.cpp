#include "app/Log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "app/ProductIdentity.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"

namespace app {
namespace {

std::mutex g_logLock;
std::string g_logPath;
int g_logFd = -1;

using platform::WriteAllBytes;

std::string ToUtf16Bytes(const std::string& ansi) {
  std::u16string wide = platform::AnsiToUtf16(ansi);
  std::string bytes(wide.size() * 2, '\0');
  for (size_t i = 0; i < wide.size(); ++i) {
    bytes[2 * i] = static_cast<char>(wide[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(wide[i] >> 8);
  }
  return bytes;
}

}  // namespace

std::string FileTimeStamp() {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  strftime(buffer, sizeof buffer, "%Y-%m-%d_%H-%M-%S", &local);
  return buffer;
}

std::string LogStartText() {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "init appver: %s vercode: %d compiled: %s",
                Identity().versionText.c_str(), Identity().versionCode, __DATE__);
  return buffer;
}

bool OpenLog(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_logLock);
  if (g_logFd >= 0) close(g_logFd);
  g_logFd = -1;
  g_logPath = path;

  // Appending: the window and the command-line converter write this file at once, and
  // with O_APPEND each line's one write lands at the end as it is then.
  const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Emptying the file and writing its mark happen under an exclusive lock, and every
  // line is written under a shared one: the mark then is the file's first bytes even
  // when several processes make the log at once, or one empties it while others write.
  flock(fd, LOCK_EX);
  struct stat info;
  bool ready = fstat(fd, &info) == 0;
  if (ready && info.st_size > kLogSizeLimit) {
    ready = ftruncate(fd, 0) == 0;
    info.st_size = 0;
  }
  if (ready && info.st_size == 0) ready = WriteAllBytes(fd, std::string("\xFF\xFE", 2));
  ready = ready && WriteAllBytes(fd, ToUtf16Bytes(FileTimeStamp() + "|" + LogStartText() + "\r\n"));
  flock(fd, LOCK_UN);
  if (!ready) {
    close(fd);
    return false;
  }
  g_logFd = fd;
  return true;
}

bool WriteLog(const std::string& text) {
  // Build the line outside the lock; the lock covers only the one write.
  const std::string line = ToUtf16Bytes(FileTimeStamp() + "|" + text + "\r\n");
  std::lock_guard<std::mutex> lock(g_logLock);
  if (g_logFd < 0) return false;
  flock(g_logFd, LOCK_SH);
  const bool written = WriteAllBytes(g_logFd, line);
  flock(g_logFd, LOCK_UN);
  return written;
}

void CloseLog() {
  WriteLog("exit");
  std::lock_guard<std::mutex> lock(g_logLock);
  if (g_logFd >= 0) close(g_logFd);
  g_logFd = -1;
}

std::string LogFilePath() {
  std::lock_guard<std::mutex> lock(g_logLock);
  return g_logPath;
}

std::string SystemErrorText() {
  const int code = errno;
  return platform::ErrorNumberText(code, "No text found for this error number.");
}

bool WriteTextFile(const std::string& path, const std::string& text, bool append) {
  int flags = O_RDWR | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) return false;
  bool ok = WriteAllBytes(fd, text);
  close(fd);
  return ok;
}

}  // namespace app
