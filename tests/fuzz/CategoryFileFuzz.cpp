// The profile categories file, loaded from its path as the program loads it.
#include <cstddef>
#include <cstdint>

#include "convert/ProfileCatalogue.h"
#include "tests/fuzz/support/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  convert::CategoryList categories;
  convert::LoadCategoryFile(fuzz::ScratchFolder::WriteFile("DisplayCategory.dat", data, size), categories);
  for (const auto& category : categories) (void)convert::CategoryById(categories, category->id);
  return 0;
}
