#pragma once
// Inflating response bodies that come zlib- or gzip-wrapped (the header is detected).
#include <cstddef>
#include <string>

namespace net {

// Inflates length bytes into text, producing output in pieces of pieceSize bytes. True
// when the data inflated without error (input that ends before the stream's end counts
// as success); on an error text keeps what was inflated before it.
bool InflateBody(const char* bytes, size_t length, size_t pieceSize, std::string& text);

}  // namespace net
