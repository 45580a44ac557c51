/*
 * Folds each byte in by XOR, then multiply; empty text returns the starting value.
 */
#include "convert/StableHash.h"

namespace convert {

uint64_t StableHash(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace convert
