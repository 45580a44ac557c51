#pragma once
// Addresses that come from the network or the vendor's files and go to the desktop's
// opener: only web pages (and, where a mail address is meant, "mailto:") may pass, so a
// feed cannot make the desktop open a local file or run a script handler.
#include <string>

namespace net {

// True for "http://HOST..." and "https://HOST..." (the scheme in any letter case, a host
// present), and for "mailto:ADDRESS" when allowMailto is set. Nothing may come before the
// scheme, and no control character or space may appear anywhere.
bool IsWebAddress(const std::string& address, bool allowMailto = false);

}  // namespace net
