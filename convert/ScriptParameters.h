#pragma once
// Asking the active script for a job's converter arguments: getparam(version code,
// source type, target type, resolution) returns the arguments and the lowest version
// code they need.
#include <cstdint>
#include <string>

namespace convert {

struct ScriptParameters {
  bool called = false;       // a script state existed and getparam was called
  bool failed = false;       // the call raised an error (errorText says which)
  std::string arguments;     // a number counts as its decimal text, anything else as empty
  int64_t requiredVersion = 0;
  std::string errorText;
};

// Holds the script lock for the whole call. Without a script state: empty arguments,
// version 0, no error.
ScriptParameters AskScript(const std::string& sourceType, const std::string& targetType,
                           const std::string& resolution);

}  // namespace convert
