/*
 * Checks which addresses net::IsWebAddress() accepts, with and without its flag for mail
 * addresses. Each address goes through both forms, so the table also shows that the flag adds
 * mailto and lets in nothing else.
 */
#include "net/WebAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddressTest, OnlyWebPagesAndWhereAskedMailAddressesPass) {
  struct Case {
    const char* address;
    bool web;          // allowMailto false
    bool webOrMail;    // allowMailto true
  } cases[] = {
      {"http://example.com/", true, true},
      {"HTTPS://Example.com/a?b", true, true},
      {"hTtP://example.com", true, true},
      {"http://127.0.0.1:8080/x", true, true},
      {"mailto:someone@example.com", false, true},
      {"MAILTO:someone@example.com", false, true},
      {"mailto:", false, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"ftp://example.com/", false, false},
      {"", false, false},
      {" http://example.com/", false, false},
      {"http://example.com/a b", false, false},
      {"http://example.com/\n", false, false},
      {"http:", false, false},
      {"http:example.com", false, false},
      {"http://", false, false},
      {"https:///path", false, false},
      {"example.com", false, false},
      {"http://exa\x7fmple.com", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(net::IsWebAddress(c.address), c.web) << '"' << c.address << '"';
    EXPECT_EQ(net::IsWebAddress(c.address, true), c.webOrMail) << '"' << c.address << '"';
  }
}

}  // namespace
