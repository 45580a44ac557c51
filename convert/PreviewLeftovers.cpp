#include "convert/PreviewLeftovers.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace convert {
namespace {

constexpr const char* kMarkStart = "tovanix preview frame of process ";
// A reservation is an empty file or this short mark; anything longer is not ours.
constexpr std::uintmax_t kMarkLimit = 128;

// The process's start time in clock ticks since boot, or empty when it is not running.
std::string StartTicks(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return {};
  // "pid (name) state ..." and the start time is the 22nd field; the name may hold blanks.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  for (int number = 3; number <= 22 && rest >> field; ++number) {
    if (number == 22) return field;
  }
  return {};
}

std::string MarkOf(long pid) { return kMarkStart + std::to_string(pid) + " started at " + StartTicks(pid) + "\n"; }

// True when the mark names a process that is no longer the one that wrote it.
bool WriterEnded(const std::string& mark) {
  long pid = 0;
  std::string startedAt;
  std::istringstream in(mark.substr(std::char_traits<char>::length(kMarkStart)));
  std::string started, at;
  if (!(in >> pid >> started >> at >> startedAt) || started != "started" || at != "at" || pid <= 0) return false;
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  const std::string now = StartTicks(pid);
  return !now.empty() && now != startedAt;
}

}  // namespace

bool PreviewLeftovers::Mark(const std::string& reservationPath) {
  std::ofstream out(reservationPath, std::ios::binary | std::ios::trunc);
  out << MarkOf(getpid());
  return static_cast<bool>(out.flush());
}

void PreviewLeftovers::RemoveFromEndedRuns(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const fs::path path = entry->path();
    const std::string name = path.filename().string();
    if (name.rfind("PRE", 0) != 0 || path.extension() != ".tmp") continue;
    std::error_code ignored;
    // Only our own regular files: the temporary folder is shared with other users.
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid() ||
        static_cast<std::uintmax_t>(info.st_size) > kMarkLimit) {
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    std::string mark((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (mark.rfind(kMarkStart, 0) != 0 || !WriterEnded(mark)) continue;
    fs::path frame = path;
    frame.replace_extension(".jpg");
    fs::remove(frame, ignored);
    fs::remove(path, ignored);
  }
}

}  // namespace convert
