/*
 * Writes to a uniquely named file in the target's own folder, so the final rename stays on one
 * file system and swaps the content atomically; any failure deletes that file.
 */
#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/FileSystem.h"

namespace platform {

bool ReplaceFile(const std::string& path, const std::string& bytes) {
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0644) == 0 && WriteAllBytes(fd, bytes);
  // close comes first in the expression so that it runs even after a failed write.
  ok = close(fd) == 0 && ok;
  if (ok) ok = std::rename(name.data(), path.c_str()) == 0;
  if (!ok) unlink(name.data());
  return ok;
}

}  // namespace platform
