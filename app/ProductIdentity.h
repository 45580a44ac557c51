#pragma once
// The process-wide record of fixed facts about the program: version, names, the vendor's
// addresses, the update feed record and the announcement list.
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/UpdateFeedRecord.h"

namespace app {

struct Announcement {
  std::string title;    // "shown text|tooltip" or just the shown text
  std::string address;
};

class ProductIdentity {
 public:
  // Fills the record: fixed values, product name (language key "product_name", else
  // "Tovanix"), then the addresses from the vendor settings, then the feed record.
  ProductIdentity();

  std::string versionText = "2020";
  int32_t versionCode = 101;
  std::string internalName = "quarvel";
  std::string productName;
  std::string productCode = "ZRVX";
  std::string vendorHostName;
  std::string updateFeedAddress;
  std::string fallbackUpdateFeedAddress;
  std::string helpPageAddress;
  std::string baseAddress;
  int32_t newVersionFlag = 0;
  // Guarded by feedLock: the update check publishes a whole new record at its end, and
  // the window's commands and the other feed threads read copies (FeedSnapshot), so a
  // click during a check never reads a text that is being replaced.
  UpdateFeedRecord feed;
  std::mutex feedLock;
  UpdateFeedRecord FeedSnapshot();
  void PublishFeed(const UpdateFeedRecord& record);

  // Guarded by listLock.
  std::vector<Announcement> announcements;
  std::mutex listLock;

  // Rotation: adds one to the index (wrapping to 0) and returns that entry, or two empty
  // texts for an empty list. The first call yields the second entry.
  std::pair<std::string, std::string> NextAnnouncement();

 private:
  int rotationIndex_ = 0;
};

inline constexpr const char* kBuiltInProductName = "Tovanix";

// Accessors: the first call creates the record, later calls return it.
ProductIdentity& Identity();
void DestroyIdentity();

}  // namespace app
