#include "net/InflateBody.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace net {
namespace {

// Window size 15, plus 32: accept a zlib or a gzip header, whichever is there.
constexpr int kWindowBitsWithHeaderDetection = 15 + 32;
// A piece size of ten times the input is the usual choice; an empty or absurd one is not
// a reason to fail.
constexpr size_t kSmallestPiece = 4096;
constexpr size_t kLargestPiece = 64u << 20;

}  // namespace

bool InflateBody(const char* bytes, size_t length, size_t pieceSize, std::string& text) {
  text.clear();
  z_stream stream{};
  if (inflateInit2(&stream, kWindowBitsWithHeaderDetection) != Z_OK) return false;
  std::vector<unsigned char> piece(std::clamp(pieceSize, kSmallestPiece, kLargestPiece));

  size_t consumed = 0;
  bool pieceFilled = false;
  // Also drain output that is still held after the last input byte went in.
  while (consumed < length || pieceFilled) {
    const size_t chunk = std::min(length - consumed, static_cast<size_t>(UINT_MAX));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes + consumed));
    stream.avail_in = static_cast<uInt>(chunk);
    stream.next_out = piece.data();
    stream.avail_out = static_cast<uInt>(piece.size());
    const int rc = inflate(&stream, Z_NO_FLUSH);
    consumed += chunk - stream.avail_in;
    const size_t produced = piece.size() - stream.avail_out;
    if (produced > kInflateLimit - text.size()) {
      text.append(reinterpret_cast<const char*>(piece.data()), kInflateLimit - text.size());
      inflateEnd(&stream);
      return false;
    }
    text.append(reinterpret_cast<const char*>(piece.data()), produced);
    if (rc == Z_STREAM_END) return inflateEnd(&stream) == Z_OK;
    if (rc == Z_BUF_ERROR && produced == 0) break;  // no progress possible: input ends early
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      inflateEnd(&stream);
      return false;
    }
    pieceFilled = stream.avail_out == 0;
  }
  inflateEnd(&stream);
  return true;
}

}  // namespace net
