// What the converter writes on its error stream while it converts. The first byte picks
// the size of the pieces the pipe delivers, since lines arrive split at any byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "convert/ConverterOutputReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  convert::ConverterOutputReader reader(data[0] & 1 ? 12.5 : -1.0);
  const char* text = reinterpret_cast<const char*>(data + 1);
  for (size_t at = 0; at < size - 1; at += piece) {
    reader.Feed(text + at, std::min(piece, size - 1 - at));
    (void)reader.Percent();
  }
  reader.Finish();
  (void)reader.Percent();
  (void)reader.Tail();
  return 0;
}
