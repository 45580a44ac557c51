// The scripts block of the update feed on its own, so mutations reach its grammar
// without first having to survive the feed's.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/UpdateFeedRecord.h"
#include "net/ScriptBlockParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::UpdateFeedRecord record;
  net::ParseScriptBlock(std::string(reinterpret_cast<const char*>(data), size), record);
  return 0;
}
