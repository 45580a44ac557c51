#include "net/WebAddress.h"

namespace net {
namespace {

bool StartsWithNoCase(const std::string& text, const std::string& lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// A space or control character would let the opener split or misread the address.
bool HasBlankOrControl(const std::string& text) {
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7f) return true;
  }
  return false;
}

// Something to name a host: not empty, not starting with a path, query or fragment.
bool HostFollows(const std::string& address, size_t at) {
  return at < address.size() && address[at] != '/' && address[at] != '?' && address[at] != '#';
}

}  // namespace

bool IsWebAddress(const std::string& address, bool allowMailto) {
  if (HasBlankOrControl(address)) return false;
  for (const char* scheme : {"http://", "https://"}) {
    const std::string prefix = scheme;
    if (StartsWithNoCase(address, prefix)) return HostFollows(address, prefix.size());
  }
  const std::string mailto = "mailto:";
  return allowMailto && StartsWithNoCase(address, mailto) && address.size() > mailto.size();
}

}  // namespace net
