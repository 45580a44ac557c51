#pragma once
// Addresses for the plain-HTTP requests: split into host, port and object path, and
// rebuilt as an http:// address whatever scheme was written.
#include <string>

namespace net {

struct PlainHttpAddress {
  enum class Status { kOk, kInvalid, kTlsPort };
  Status status = Status::kInvalid;
  std::string host;  // IPv6 hosts keep their brackets
  long port = 80;
  std::string pathAndQuery = "/";

  std::string Url() const;
};

// An address the parser rejects is tried once more with "http://" in front; without a
// port it is 80 (443 for https, which these requests refuse).
PlainHttpAddress ParsePlainHttpAddress(const std::string& address);

}  // namespace net
