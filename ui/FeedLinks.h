#pragma once
// The window's side of the vendor's feed: the update check and its hooks (the script
// catalogue before the fetch, the script synchronisation after it), the help, home and
// mail links, the new-version label and the announcement line with its rotation timer.
// Addresses from the feed are opened only when they are web addresses.
#include <string>

#include "script/CatalogueUpdateHooks.h"
#include "ui/toolkit/UIDefines.h"

namespace toolkit {
class CControlUI;
class CWindowWnd;
}  // namespace toolkit

namespace ui {

class FeedLinks {
 public:
  explicit FeedLinks(toolkit::CWindowWnd& window) : window_(window) {}

  void Bind(toolkit::CControlUI* newVersionLabel, toolkit::CControlUI* announcement) {
    newVersionLabel_ = newVersionLabel;
    announcement_ = announcement;
  }

  void StartUpdateCheck(bool manual);
  void OpenHelpAddress();
  // Program directory + "help.chm" when present, else the help address.
  void ShowHelpFile();
  void OpenHomePage();
  void OpenCustomHelp();
  void MailMe();
  void OpenPromotion(const std::string& address);

  // Messages: 1026 (announcement), 1031 (newer version), 1041 (start a timer), timer 2.
  void OnAnnouncement(const char* text, const char* image);
  void OnNewVersion();
  void OnSetTimer(int id, int milliseconds);
  void OnRotationTimer();

 private:
  toolkit::CWindowWnd& window_;
  toolkit::CControlUI* newVersionLabel_ = nullptr;
  toolkit::CControlUI* announcement_ = nullptr;
  // Used by the update check thread; lives as long as the window object, which outlives
  // the feed threads (they are joined before the window goes).
  script::CatalogueUpdateHooks hooks_;
};

}  // namespace ui
