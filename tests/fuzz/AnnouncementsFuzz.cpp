// The announcements document.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/AnnouncementFeed.h"

// Hands the raw bytes to ReadAnnouncements as one string and ignores the result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)net::ReadAnnouncements(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
