// The profiles file, loaded from its path as the program loads it.
#include <cstddef>
#include <cstdint>

#include "convert/ProfileCatalogue.h"
#include "tests/fuzz/support/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  convert::ProfileList profiles;
  convert::LoadProfileFile(fuzz::ScratchFolder::WriteFile("EncodeParamInfos.dat", data, size), profiles);
  for (const auto& profile : profiles) (void)convert::DisplayText(*profile);
  return 0;
}
