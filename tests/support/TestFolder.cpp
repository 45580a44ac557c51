/*
 * Gives a test its own directory tree and points the process at it through two environment
 * variables and the program directory; the destructor puts the variables back and deletes the
 * tree. These settings are process-wide, so folders whose lifetimes overlap must be destroyed in
 * reverse order of creation.
 */
#include "tests/support/TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/PathHelpers.h"
#include "platform/CodePage.h"

namespace testing_support {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Environment gives "" for an unset variable, so an empty old value means unset here; one that was
// set but empty also ends up unset.
void Restore(const char* name, const std::string& value) {
  if (value.empty()) unsetenv(name);
  else setenv(name, value.c_str(), 1);
}

}  // namespace

TestFolder::TestFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tovanix-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  path_ = std::string(buffer.data()) + "/";
  std::filesystem::create_directories(path_ + "config");
  std::filesystem::create_directories(path_ + "cache");
  oldConfigHome_ = Environment("XDG_CONFIG_HOME");
  oldCacheHome_ = Environment("XDG_CACHE_HOME");
  setenv("XDG_CONFIG_HOME", (path_ + "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (path_ + "cache").c_str(), 1);
  app::SetProgramDirectoryForTesting(path_);
}

TestFolder::~TestFolder() {
  app::SetProgramDirectoryForTesting("");
  Restore("XDG_CONFIG_HOME", oldConfigHome_);
  Restore("XDG_CACHE_HOME", oldCacheHome_);
  // With an error code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TestFolder::Write(const std::string& relative, const std::string& bytes) const {
  const std::string full = path_ + relative;
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  std::ofstream(full, std::ios::binary) << bytes;
  return full;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string TestFolder::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string SourceRoot() {
  const char* root = std::getenv("TOVANIX_TEST_DATA");
  return std::string(root ? root : TOVANIX_SOURCE_DIR) + "/";
}

std::string ReadLogText(const std::string& path) {
  const std::string bytes = TestFolder::Read(path);
  std::u16string wide;
  // Joins two bytes, low one first: 0x41 0x04 becomes 0x0441. The unsigned casts keep bytes above
  // 0x7F from being sign-extended, and a lone last byte is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return platform::Utf16ToAnsi(wide);
}

}  // namespace testing_support
