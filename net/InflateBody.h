#pragma once
// Inflating response bodies that come zlib- or gzip-wrapped (the header is detected).
#include <cstddef>
#include <string>

namespace net {

// A small body may inflate without end: output beyond this is an error.
inline constexpr size_t kInflateLimit = 16u << 20;

// Inflates length bytes into text, producing output in pieces of pieceSize bytes. True
// when the data inflated without error (input that ends before the stream's end counts
// as success); on an error, or past kInflateLimit, text keeps what was inflated before
// it (at most kInflateLimit bytes).
bool InflateBody(const char* bytes, size_t length, size_t pieceSize, std::string& text);

}  // namespace net
