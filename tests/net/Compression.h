#pragma once
// Compressed bodies for the tests of the client's inflating paths.
#include <string>

namespace testing_support {

// deflate with the given zlib window bits: 15 wraps in a zlib header, 15 + 16 in gzip.
std::string Deflate(const std::string& text, int windowBits);
inline std::string Gzip(const std::string& text) { return Deflate(text, 15 + 16); }
inline std::string Zlib(const std::string& text) { return Deflate(text, 15); }

}  // namespace testing_support
