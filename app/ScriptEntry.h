#pragma once
// One script of the catalogue: the local file is script directory + name + ".txt".
#include <string>
#include <vector>

namespace app {

struct ScriptEntry {
  std::string name;
  std::string description;
  std::string version;        // compared only for equality
  std::string fileName;       // name + the feed's extension
  std::string firstAddress;   // the feed's root + file name
  std::string secondAddress;  // the feed's second root + file name
};

using ScriptList = std::vector<ScriptEntry>;

}  // namespace app
