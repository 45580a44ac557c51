// Header lines as a script hands them to the network functions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/HttpHeaderLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)net::SplitHeaderLines(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
