#include "app/Log.h"

#include <fcntl.h>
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
  // with O_APPEND each line's one write lands at the end as it is then. Only the process
  // that made the file writes its mark.
  int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  const bool existed = fd < 0;
  if (existed) fd = open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) == 0 && info.st_size > kLogSizeLimit) {
    if (ftruncate(fd, 0) != 0) {
      close(fd);
      return false;
    }
  }
  if (!existed) WriteAllBytes(fd, std::string("\xFF\xFE", 2));
  g_logFd = fd;
  return WriteAllBytes(fd, ToUtf16Bytes(FileTimeStamp() + "|" + LogStartText() + "\r\n"));
}

bool WriteLog(const std::string& text) {
  // Build the line outside the lock; the lock covers only the one write.
  const std::string line = ToUtf16Bytes(FileTimeStamp() + "|" + text + "\r\n");
  std::lock_guard<std::mutex> lock(g_logLock);
  if (g_logFd < 0) return false;
  return WriteAllBytes(g_logFd, line);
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
