/*
 * Builds the identity record from language text and vendor settings on first use and hands out
 * that one instance. The feed and the announcements can change later, so each has its own lock,
 * and the methods here return copies.
 */
#include "app/ProductIdentity.h"

#include <memory>

#include "app/LanguagePacks.h"
#include "app/VendorSettings.h"

namespace app {
namespace {
std::unique_ptr<ProductIdentity> g_identity;
}

ProductIdentity::ProductIdentity() {
  productName = GetText("product_name");
  if (productName.empty()) productName = kBuiltInProductName;

  const VendorSettings vendor = LoadVendorSettings();
  vendorHostName = vendor.hostName;
  baseAddress = vendor.baseAddress;
  // Needs baseAddress, which ends with "/", and internalName, which its member initializer has set
  // before this body runs.
  helpPageAddress = baseAddress + "help/" + internalName + ".html";
  updateFeedAddress = baseAddress + "update/" + internalName + ".xml";
  fallbackUpdateFeedAddress = updateFeedAddress;

  feed.helpAddress = helpPageAddress;
  feed.homeAddress = baseAddress;
  feed.forumAddress = baseAddress;
}

UpdateFeedRecord ProductIdentity::FeedSnapshot() {
  std::lock_guard<std::mutex> lock(feedLock);
  return feed;
}

void ProductIdentity::PublishFeed(const UpdateFeedRecord& record) {
  std::lock_guard<std::mutex> lock(feedLock);
  feed = record;
}

std::pair<std::string, std::string> ProductIdentity::NextAnnouncement() {
  std::lock_guard<std::mutex> lock(listLock);
  ++rotationIndex_;
  // Checked on each call since the list may have shrunk: with three entries the index runs 1, 2,
  // 0, and with none it stays 0.
  if (rotationIndex_ < 0 || rotationIndex_ >= static_cast<int>(announcements.size())) {
    rotationIndex_ = 0;
  }
  if (announcements.empty()) return {};
  const Announcement& entry = announcements[static_cast<size_t>(rotationIndex_)];
  return {entry.title, entry.address};
}

ProductIdentity& Identity() {
  if (!g_identity) g_identity = std::make_unique<ProductIdentity>();
  return *g_identity;
}

// References obtained from Identity() dangle after this; the next call builds a new record.
void DestroyIdentity() { g_identity.reset(); }

}  // namespace app
