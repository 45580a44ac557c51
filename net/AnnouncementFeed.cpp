/*
 * Turns a tagged document into title and address pairs and publishes them. The page is fetched
 * before the list lock is taken, so a slow server does not hold up users of the list. Parsing and
 * replacing happen under the lock.
 */
#include "net/AnnouncementFeed.h"

#include <mutex>

#include "app/MessageTarget.h"
#include "app/Messages.h"
#include "net/HttpClient.h"

namespace net {
namespace {
constexpr size_t npos = std::string::npos;
}

// Finds tags by position and copies the text between them as it stands, without decoding or
// trimming.
std::vector<app::Announcement> ReadAnnouncements(const std::string& document) {
  static const std::string kAd = "<ad>", kAdEnd = "</ad>", kName = "<name>", kNameEnd = "</name>",
                           kUrl = "<url>", kUrlEnd = "</url>";
  std::vector<app::Announcement> list;
  size_t position = 0;
  while (true) {
    size_t ad = document.find(kAd, position);
    if (ad == npos) break;
    size_t adEnd = document.find(kAdEnd, ad);
    size_t name = document.find(kName, ad);
    size_t nameEnd = name == npos ? npos : document.find(kNameEnd, name);
    size_t url = name == npos ? npos : document.find(kUrl, name);
    size_t urlEnd = url == npos ? npos : document.find(kUrlEnd, url);
    if (adEnd == npos || name == npos || nameEnd == npos || url == npos || urlEnd == npos) break;
    // The searches run to the end of the document, so an incomplete block could otherwise pick up
    // tags of the next one.
    if (name > adEnd || nameEnd > adEnd || url > adEnd || urlEnd > adEnd) break;
    // With name at 4 and nameEnd at 11, the six-character tag gives substr(10, 1), a one-letter
    // title.
    list.push_back({document.substr(name + kName.size(), nameEnd - name - kName.size()),
                    document.substr(url + kUrl.size(), urlEnd - url - kUrl.size())});
    position = adEnd + kAdEnd.size();
  }
  return list;
}

void AnnouncementFeed() {
  if (!app::MainMessageTarget()) return;
  app::ProductIdentity& identity = app::Identity();
  const std::string address = identity.FeedSnapshot().announcementAddress;
  if (address.empty()) return;

  std::string document;
  if (HttpGetPage(address, document) < 0) document.clear();  // a broken read keeps no part

  // A copy, because another run may replace the list once the lock is released.
  app::Announcement first;
  size_t count = 0;
  {
    std::lock_guard<std::mutex> lock(identity.listLock);
    identity.announcements = ReadAnnouncements(document);
    count = identity.announcements.size();
    if (count > 0) first = identity.announcements.front();
  }
  // The window's rotation timer takes the list lock on the interface thread, so the
  // send below happens only after the lock is released.
  if (count >= 2) {
    app::PostToMain(app::kMsgSetTimer, app::kAnnouncementTimerId, app::kAnnouncementTimerPeriodMs);
  }
  if (count >= 1) {
    // The pointers lead into the local copy and are valid only until this function returns.
    app::SendToMain(app::kMsgFirstAnnouncement, reinterpret_cast<intptr_t>(first.title.c_str()),
                    reinterpret_cast<intptr_t>(first.address.c_str()));
  }
}

}  // namespace net
