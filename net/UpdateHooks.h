#pragma once
// What the update check asks of its owner (the main window, the command-line front end,
// tests). The calls come on the update check thread.
#include <string>

namespace net {

class UpdateHooks {
 public:
  virtual ~UpdateHooks() = default;
  // The check has taken the busy guard and is about to fetch the feed.
  virtual void OnUpdateCheckBegin() {}
  // The feed was fetched and the version handled; not called when the feed is unreachable.
  virtual void OnUpdateCheckEnd(bool manual) { (void)manual; }
  // The user accepted a new version in a manual check: open its download address in the
  // browser. Only http and https addresses arrive here.
  virtual void OpenDownloadAddress(const std::string& address) = 0;
};

}  // namespace net
