#pragma once
// A hash that is the same on every machine and in every run (64-bit FNV-1a): for names
// and ids that must come out alike wherever a batch is printed or a file is written. Not
// a secret and not collision-proof against someone trying.
#include <cstdint>
#include <string>

namespace convert {

uint64_t StableHash(const std::string& text);

}  // namespace convert
