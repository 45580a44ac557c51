#include "net/InflateBody.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/net/Compression.h"

namespace {

using testing_support::Deflate;

TEST(InflateBodyTest, HeadersAreDetectedAndErrorsKeepWhatCameBefore) {
  const std::string text = "The quick brown fox jumps over the lazy dog. ";
  // Expands far beyond ten times its compressed size: every piece must be collected.
  const std::string repetitive(200000, 'r');
  const std::string gzip = Deflate(text, 15 + 16);
  const std::string zlib = Deflate(text, 15);
  const std::string bigGzip = Deflate(repetitive, 15 + 16);
  // The data is whole, only the trailing checksum is wrong: the error comes last.
  std::string badChecksum = zlib;
  badChecksum.back() ^= 0x55;

  struct Case {
    const char* name;
    std::string input;
    size_t pieceSize;
    bool ok;
    std::string expected;
  };
  const Case cases[] = {
      {"gzip", gzip, gzip.size() * 10, true, text},
      {"zlib", zlib, zlib.size() * 10, true, text},
      {"output larger than the piece", bigGzip, bigGzip.size() * 10, true, repetitive},
      {"truncated stream", zlib.substr(0, zlib.size() - 6), 4096, true, ""},
      {"plain text", "hello, not compressed", 210, false, ""},
      {"empty input", "", 0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "stale";
    EXPECT_EQ(net::InflateBody(c.input.data(), c.input.size(), c.pieceSize, out), c.ok);
    if (std::string(c.name) == "truncated stream") {
      // Whatever arrived is kept; the missing end is no error.
      EXPECT_EQ(text.rfind(out, 0), 0u);
    } else {
      EXPECT_EQ(out, c.expected);
    }
  }

  std::string out;
  EXPECT_FALSE(net::InflateBody(badChecksum.data(), badChecksum.size(), 4096, out));
  EXPECT_EQ(out, text) << "what was inflated before the error is kept";
}

// A small body that inflates without end (a decompression bomb) stops at the limit
// instead of taking all memory; a body of exactly the limit is still whole.
TEST(InflateBodyTest, InflatingStopsAtTheLimit) {
  std::string text;
  const std::string bomb = testing_support::Gzip(std::string(net::kInflateLimit + (1u << 20), '\0'));
  ASSERT_LT(bomb.size(), 100000u);
  EXPECT_FALSE(net::InflateBody(bomb.data(), bomb.size(), bomb.size() * 10, text));
  EXPECT_LE(text.size(), net::kInflateLimit);

  const std::string whole = testing_support::Gzip(std::string(net::kInflateLimit, 'w'));
  EXPECT_TRUE(net::InflateBody(whole.data(), whole.size(), whole.size() * 10, text));
  EXPECT_EQ(text.size(), net::kInflateLimit);
}

}  // namespace
