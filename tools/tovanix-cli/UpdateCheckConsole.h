#pragma once
// tovanix-cli --check-update: one manual update check with the console as the window.
// Prints what the window would show (status texts, the question or notices, the
// announcements) and, for every script of the feed, whether it was downloaded, is
// current or was refused and why; for scripts that were not downloaded it still checks
// the site's copy and its signature, so a vendor can test a site.
#include <cstdio>

namespace cli {

// Runs after the core has started. 0 when the feed was read and every script of the site
// verified (or is pinned locally); 1 otherwise.
int RunUpdateCheck(std::FILE* out);

}  // namespace cli
