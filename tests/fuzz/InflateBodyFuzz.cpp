// A compressed response body, inflated with the piece size the HTTP client uses.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/InflateBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  (void)net::InflateBody(reinterpret_cast<const char*>(data), size, size * 10, text);
  if (text.size() > net::kInflateLimit) __builtin_trap();
  return 0;
}
