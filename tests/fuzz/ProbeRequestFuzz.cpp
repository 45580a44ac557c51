// The probe service's request line, as its loop hands it over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/ProbeProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  convert::ProbeRequest request;
  if (convert::ParseProbeRequest(line, request)) {
    // What parses must come back the same after a round through the writer.
    convert::ProbeRequest again;
    if (!convert::ParseProbeRequest(convert::FormatProbeRequest(request), again) ||
        again.source != request.source || again.previewPath != request.previewPath ||
        again.boxWidth != request.boxWidth || again.boxHeight != request.boxHeight) {
      __builtin_trap();
    }
  }
  return 0;
}
