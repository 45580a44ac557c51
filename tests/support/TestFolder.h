#pragma once
// A temporary program folder for one test: the program directory and the per-user
// config and cache homes point into it, and everything is removed afterwards.
#include <string>

namespace testing_support {

class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // Ends with "/".
  const std::string& Path() const { return path_; }
  std::string File(const std::string& relative) const { return path_ + relative; }
  // Writes bytes to a file below the folder (parent folders are made) and returns its path.
  std::string Write(const std::string& relative, const std::string& bytes) const;
  static std::string Read(const std::string& path);

 private:
  std::string path_;
  std::string oldConfigHome_;
  std::string oldCacheHome_;
};

// The log file (UTF-16LE) as ANSI text.
std::string ReadLogText(const std::string& path);

// This source tree, ending with "/" (the shipped data, language packs and site).
std::string SourceRoot();

}  // namespace testing_support
