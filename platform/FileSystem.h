#pragma once
// File-system facts the core needs from the operating system.
#include <string>

namespace platform {

// Full path of the running program's file (from /proc/self/exe).
std::string ExecutablePath();

// $XDG_CONFIG_HOME, else ~/.config; $XDG_CACHE_HOME, else ~/.cache. No trailing "/".
std::string ConfigHome();
std::string CacheHome();
// $XDG_STATE_HOME, else ~/.local/state; $XDG_DATA_HOME, else ~/.local/share. No trailing "/".
std::string StateHome();
std::string DataHome();
// $HOME, else the user's entry in the password database. No trailing "/".
std::string UserHome();
// The desktop's videos folder as xdg-user-dirs names it: XDG_VIDEOS_DIR of
// ConfigHome()/user-dirs.dirs, else of the environment. Empty when neither names an
// existing folder other than the home folder (xdg-user-dirs' way of saying "none").
// No trailing "/".
std::string VideosFolder();

// The first executable file of that name in an absolute folder of PATH; empty when there
// is none. Relative entries (the empty one means the working folder) are skipped, so a
// program never picks up a tool from wherever it was started.
std::string FindProgramOnPath(const std::string& program);

// The temporary directory ($TMPDIR, else /tmp), ending with "/".
std::string TempDirectory();

// Creates a new empty file "<dir><prefix>XXXXXX.tmp" and returns its path; empty on failure.
std::string CreateUniqueTempFile(const std::string& dir, const std::string& prefix);

// Writes every byte to the descriptor, retrying short and interrupted writes.
bool WriteAllBytes(int fd, const std::string& bytes);

// The text of an errno value: strerror, or the given fallback when the system has none.
std::string ErrorNumberText(int errorNumber, const std::string& fallback);

}  // namespace platform
