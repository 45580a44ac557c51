#include "net/HttpAddress.h"

#include <gtest/gtest.h>

namespace {

using Status = net::PlainHttpAddress::Status;

TEST(HttpAddressTest, PlainHttpAddresses) {
  struct Case {
    std::string address;
    Status status;
    std::string url;
  };
  const Case cases[] = {
      {"http://example.org/a/b?x=1&y=2", Status::kOk, "http://example.org/a/b?x=1&y=2"},
      {"example.org", Status::kOk, "http://example.org/"},
      {"example.org:8080/feed.xml", Status::kOk, "http://example.org:8080/feed.xml"},
      {"http://user:secret@example.org:81/", Status::kOk, "http://example.org:81/"},
      {"http://[::1]:8000/x", Status::kOk, "http://[::1]:8000/x"},
      // Whatever the scheme, these requests speak plain HTTP to the named port.
      {"https://example.org:8443/", Status::kOk, "http://example.org:8443/"},
      {"https://example.org/", Status::kTlsPort, ""},
      {"example.org:443", Status::kTlsPort, ""},
      {"", Status::kInvalid, ""},
      {"http://exa mple.org/", Status::kInvalid, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const net::PlainHttpAddress parsed = net::ParsePlainHttpAddress(c.address);
    EXPECT_EQ(parsed.status, c.status);
    if (c.status == Status::kOk) {
      EXPECT_EQ(parsed.Url(), c.url);
    }
  }
}

}  // namespace
