#pragma once
// The update check: fetches the vendor's feed, tells the window about the version, starts
// the announcement feed and lets its owner synchronise the scripts. One check at a time.
#include "net/UpdateHooks.h"

namespace net {

enum class UpdateCheckOutcome {
  kBusy,          // another check was running; nothing was done
  kUnreachable,   // no address gave a document: a manual check tells the window (1027
                  // kind 3), an automatic one only the status line
  kUpToDate,      // the feed's version equals ours
  kOtherVersion,  // the feed names another version (newer, older or empty alike)
};

// Thread body. A manual check asks the user about another version (1027 kind 1, and opens
// the download when the answer is yes) or reports "up to date" (1027 kind 2); an automatic
// check posts 1031 or puts the up-to-date text on the status line.
UpdateCheckOutcome UpdateCheck(bool manual, UpdateHooks& hooks);

// Reading the feed, however many addresses and methods it tries, ends after this long.
inline constexpr int kUpdateCheckLimitMs = 2 * 60 * 1000;
// Tests shorten it (milliseconds; 0: back to kUpdateCheckLimitMs).
void SetUpdateCheckTimeLimitForTesting(int milliseconds);

// Runs UpdateCheck on a feed thread (net/FeedThreads.h). The hooks must outlive it.
void StartUpdateCheck(bool manual, UpdateHooks& hooks);

// What the user reads when no address gave a document, in the ANSI code page.
std::string UnreachableText();
// The question of a manual check, in the ANSI code page.
std::string NewVersionQuestion(const std::string& version, const std::string& news);
// The address opened for a download: every ".rar" becomes ".exe".
std::string DownloadAddressToOpen(const std::string& downloadAddress);

}  // namespace net
