#include "app/DeleteOnRequest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/ThreadServices.h"

namespace app {
namespace {

bool IsDeleteWord(const std::string& argument) {
  static const std::string kWord = "delete";
  if (argument.size() != kWord.size()) return false;
  for (size_t i = 0; i < kWord.size(); ++i) {
    char c = argument[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kWord[i]) return false;
  }
  return true;
}

// Relative names count from the folder the program was started in, which may change
// later. "." and ".." are resolved by text only when asked, as a shell would show them.
std::string Absolute(const std::string& path, bool normal) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  if (absolute.empty()) return path;
  return normal ? absolute.lexically_normal().string() : absolute.string();
}

void DeleteWhileItStays(const std::string& path) {
  platform::InitializeThreadServices();
  for (;;) {
    struct stat info;
    // lstat: a link is judged by itself, so its target is never touched.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    // unlink never follows a link nor removes a folder, even if the path changed since.
    if (unlink(path.c_str()) == 0) return;
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

}  // namespace

bool StartDeleteOnRequest(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2 || !IsDeleteWord(arguments[0]) || arguments[1].empty()) return false;
  // Not resolved by text: "link/.." is not the folder the text suggests.
  const std::string path = Absolute(arguments[1], false);
  try {
    std::thread(DeleteWhileItStays, path).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

std::vector<std::string> CommandLineImportPaths(const std::vector<std::string>& arguments) {
  std::vector<std::string> paths;
  if (!arguments.empty() && IsDeleteWord(arguments[0])) return paths;
  for (const std::string& argument : arguments) {
    if (!argument.empty()) paths.push_back(Absolute(argument, true));
  }
  return paths;
}

}  // namespace app
