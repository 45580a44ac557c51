#pragma once
// A private folder for targets whose parser reads a file by its path: made once per
// process under the temporary folder and removed when the process ends.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class ScratchFolder {
 public:
  // The folder, made on first use.
  static const std::string& Path();
  // Writes the bytes to <folder>/<name>, replacing what was there, and returns the path.
  static std::string WriteFile(const std::string& name, const uint8_t* data, size_t size);
};

}  // namespace fuzz
