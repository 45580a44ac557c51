/*
 * Turns the feed's data into window actions: links are opened through OpenFeedAddress, and
 * announcements are written to the controls given to Bind. Each link method takes its address from
 * a fresh feed snapshot, so a later update is picked up without any notice. The announcement line
 * is filled by the feed message first and then changed by the rotation timer, both splitting the
 * text the same way. Until Bind has supplied a control, the handlers for it do nothing.
 */
#include "ui/FeedLinks.h"

#include <unistd.h>

#include "app/LanguagePacks.h"
#include "app/PathHelpers.h"
#include "app/ProductIdentity.h"
#include "net/UpdateCheck.h"
#include "ui/ShellOpenAsync.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CWindowWnd.h"

namespace ui {
namespace {

// "shown text|tooltip", or one text for both.
std::pair<std::string, std::string> SplitAnnouncement(const std::string& text) {
  // Only the first bar splits: "Sale|Ends Friday" shows "Sale" with the tip "Ends Friday", while
  // "a|b|c" gives the tip "b|c".
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return {text, text};
  return {text.substr(0, bar), text.substr(bar + 1)};
}

}  // namespace

void FeedLinks::StartUpdateCheck(bool manual) { net::StartUpdateCheck(manual, hooks_); }

void FeedLinks::OpenHelpAddress() { OpenFeedAddress(app::Identity().FeedSnapshot().helpAddress); }

void FeedLinks::ShowHelpFile() {
  const std::string helpFile = app::ProgramDirectory() + "help.chm";
  // Readability is tested, not mere existence, so a help file the user may not read also leads to
  // the help address.
  if (access(helpFile.c_str(), R_OK) == 0) {
    OpenInBackground(helpFile);
    return;
  }
  OpenHelpAddress();
}

void FeedLinks::OpenHomePage() { OpenFeedAddress(app::Identity().FeedSnapshot().homeAddress); }

void FeedLinks::OpenCustomHelp() {
  std::string address = app::Identity().FeedSnapshot().homeAddress;
  // The slash is added only when missing; without it "help" would run into the last part of the
  // home address.
  if (address.empty() || address.back() != '/') address += "/";
  OpenFeedAddress(address + "help/custom.html");
}

void FeedLinks::MailMe() {
  const app::UpdateFeedRecord feed = app::Identity().FeedSnapshot();
  if (!feed.mailAddress.empty()) OpenFeedAddress(feed.mailAddress, true);
  else OpenFeedAddress(feed.homeAddress);
}

void FeedLinks::OpenPromotion(const std::string& address) { OpenFeedAddress(address); }

void FeedLinks::OnAnnouncement(const char* text, const char* image) {
  if (!announcement_) return;
  // A null text or image becomes an empty string, since a std::string must not be built from null.
  const auto [shown, tip] = SplitAnnouncement(text ? text : "");
  announcement_->SetBkImage(image ? image : "");
  announcement_->SetText(shown);
  announcement_->SetToolTip(tip);
}

void FeedLinks::OnNewVersion() {
  if (!newVersionLabel_) return;
  newVersionLabel_->SetVisible(true);
  newVersionLabel_->SetToolTip(app::TextOr("lblNewVersion_tip", "有更新版本，点击查看"));
}

void FeedLinks::OnSetTimer(int id, int milliseconds) {
  if (id > 0 && milliseconds > 0) window_.SetTimer(id, milliseconds);
}

void FeedLinks::OnRotationTimer() {
  if (!announcement_) return;
  {
    app::ProductIdentity& identity = app::Identity();
    std::lock_guard<std::mutex> guard(identity.listLock);
    // With fewer than two announcements there is nothing to rotate and the line keeps its text.
    // The lock covers just this count and is released before NextAnnouncement is called.
    if (identity.announcements.size() < 2) return;
  }
  const auto [title, address] = app::Identity().NextAnnouncement();
  (void)address;
  const auto [shown, tip] = SplitAnnouncement(title);
  announcement_->SetText(shown);
  announcement_->SetToolTip(tip);
}

}  // namespace ui
