#pragma once
// The command-line program in a test's program folder, as an installed copy has it: the
// built program, the shipped data and the system's converter. For the tests of the
// command-line program, which know where it was built (TOVANIX_CLI_PATH).
#include <filesystem>
#include <string>

#include "tests/convert/ConvertTestSupport.h"

namespace convert_test {

// programFolder ends with "/".
inline void InstallCli(const std::string& programFolder) {
  std::filesystem::copy_file(TOVANIX_CLI_PATH, programFolder + "tovanix-cli");
  std::filesystem::copy(SourceDirectory() + "data", programFolder + "data", std::filesystem::copy_options::recursive);
  LinkConverter(programFolder);
}

}  // namespace convert_test
