// The script catalogue text. Its entries name files of the script directory; the scratch
// folder holds one, so an entry can also survive the check for its file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/ScriptCatalogue.h"
#include "tests/fuzz/support/ScratchFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ScratchFolder::WriteFile("a.txt", reinterpret_cast<const uint8_t*>(""), 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)script::ParseCatalogue(std::string(reinterpret_cast<const char*>(data), size),
                               fuzz::ScratchFolder::Path() + "/");
  return 0;
}
