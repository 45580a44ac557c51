/*
 * Creates the folder on the first Path call, keeps its name in g_path and has it deleted at exit;
 * WriteFile goes through Path, so it may come first.
 */
#include "tests/fuzz/support/ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {
namespace {

std::string g_path;

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_path, ignored);
}

}  // namespace

const std::string& ScratchFolder::Path() {
  if (g_path.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovanix-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    g_path = pattern;
    std::atexit(RemoveFolder);
  }
  return g_path;
}

std::string ScratchFolder::WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = Path() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace fuzz
