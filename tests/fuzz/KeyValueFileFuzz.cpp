// The settings-style key=value files: language packs and the vendor settings, read from a
// file as the program reads them.
#include <cstddef>
#include <cstdint>

#include "app/KeyValueFile.h"
#include "tests/fuzz/support/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const app::KeyValueFile file(fuzz::ScratchFolder::WriteFile("pack.ini", data, size));
  (void)file.Value("languageName");
  return 0;
}
