/*
 * Finds folders and programs through environment variables, the password database and /proc, and
 * adds helpers for temporary files, descriptor writes and errno texts. HomeDirectory and
 * XdgDirectory underlie the per-user paths; VideosFolder also goes through UserDirsEntry, which
 * finds the line in user-dirs.dirs, and UserDirsValue, which decodes it. Nothing is cached, so a
 * later call sees a changed environment or file.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace platform {
namespace {

std::string HomeDirectory() {
  // An empty HOME counts as unset, so the password database is asked next and /tmp is the last
  // resort.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string XdgDirectory(const char* variable, const char* fallbackBelowHome) {
  // Only an absolute value is taken; a relative one would depend on the working folder and gives
  // way to the fallback below home.
  if (const char* value = std::getenv(variable); value && *value == '/') return value;
  return HomeDirectory() + "/" + fallbackBelowHome;
}

// A value of user-dirs.dirs: "$HOME/name" or "/path", in double quotes, where a backslash
// keeps the next character. Anything else names no folder.
std::string UserDirsValue(const std::string& raw) {
  if (raw.size() < 2 || raw.front() != '"') return {};
  std::string value;
  size_t at = 1;
  for (; at < raw.size() && raw[at] != '"'; ++at) {
    if (raw[at] == '\\' && at + 1 < raw.size()) ++at;
    value += raw[at];
  }
  // The loop ran off the end without meeting a closing quote, so the value is rejected rather than
  // used cut short.
  if (at >= raw.size()) return {};
  const std::string homePrefix = "$HOME";
  // The prefix must end there or be followed by "/": with home /home/u, "$HOME/Videos" gives
  // /home/u/Videos, while "$HOMES/x" matches no form and yields an empty string.
  if (value.compare(0, homePrefix.size(), homePrefix) == 0 &&
      (value.size() == homePrefix.size() || value[homePrefix.size()] == '/'))
    return HomeDirectory() + value.substr(homePrefix.size());
  return !value.empty() && value.front() == '/' ? value : std::string();
}

std::string UserDirsEntry(const std::string& key) {
  std::ifstream file(XdgDirectory("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
  std::string line, found;
  while (std::getline(file, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    // Comparing the "=" too keeps a longer key that begins with this one from matching.
    if (line.compare(start, key.size() + 1, key + "=") != 0) continue;
    // There is no break: the last matching line wins, even when its value is malformed and empties
    // an earlier result.
    found = UserDirsValue(line.substr(start + key.size() + 1));
  }
  return found;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string VideosFolder() {
  std::string folder = UserDirsEntry("XDG_VIDEOS_DIR");
  if (folder.empty()) {
    if (const char* value = std::getenv("XDG_VIDEOS_DIR"); value && *value == '/') folder = value;
  }
  folder = WithoutTrailingSlashes(folder);
  struct stat info;
  // Both sides lose their trailing slashes first, so an entry of "$HOME/" is still recognised as
  // the home folder.
  if (folder.empty() || folder == WithoutTrailingSlashes(HomeDirectory())) return {};
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  return folder;
}

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  // readlink adds no terminator, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string ConfigHome() { return XdgDirectory("XDG_CONFIG_HOME", ".config"); }
std::string CacheHome() { return XdgDirectory("XDG_CACHE_HOME", ".cache"); }
std::string StateHome() { return XdgDirectory("XDG_STATE_HOME", ".local/state"); }
std::string DataHome() { return XdgDirectory("XDG_DATA_HOME", ".local/share"); }
std::string UserHome() { return HomeDirectory(); }

std::string FindProgramOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  const std::string list = path;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string folder = list.substr(start, end - start);
    if (!folder.empty() && folder[0] == '/') {
      const std::string candidate = folder + "/" + program;
      struct stat info;
      if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    // Steps past the colon. For "/usr/bin:/bin" (13 characters) start goes 0, 9, 14, and 14 ends
    // the loop.
    start = end + 1;
  }
  return {};
}

std::string TempDirectory() {
  std::string dir = "/tmp";
  if (const char* value = std::getenv("TMPDIR"); value && *value) dir = value;
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::string CreateUniqueTempFile(const std::string& dir, const std::string& prefix) {
  std::string pattern = dir + prefix + "XXXXXX.tmp";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // The 4 is the length of ".tmp", which mkstemps must leave alone behind the six X it fills in.
  // The file stays on disk after the close, so the name remains taken until someone deletes it.
  int fd = mkstemps(buffer.data(), 4);
  if (fd < 0) return {};
  close(fd);
  return std::string(buffer.data());
}

bool WriteAllBytes(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, since retrying it could loop forever. Empty input
    // never gets here and succeeds.
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

std::string ErrorNumberText(int errorNumber, const std::string& fallback) {
  char buffer[256];
  // GNU strerror_r returns a pointer to the text, which may not be the buffer.
  const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
  if (!text || !*text || std::strncmp(text, "Unknown error", 13) == 0) return fallback;
  return text;
}

}  // namespace platform
