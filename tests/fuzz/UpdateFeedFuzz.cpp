// The vendor's update feed document, with the scripts block inside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/UpdateFeedRecord.h"
#include "net/UpdateFeedParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::UpdateFeedRecord record;
  net::ReadUpdateFeed(std::string(reinterpret_cast<const char*>(data), size), record);
  return 0;
}
