// The skin package as a zip archive, every entry read as a layout would be.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/toolkit/SkinPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto package = toolkit::SkinPackage::OpenZipMemory(data, size);
  if (!package) return 0;
  for (const std::string& name : package->Names()) {
    std::string bytes;
    (void)package->Read(name, bytes);
  }
  return 0;
}
