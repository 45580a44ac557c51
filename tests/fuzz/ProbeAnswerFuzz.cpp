// The probe service's answer line, as the program reads it from the service.
#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/ProbeProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  convert::ProbeAnswer answer;
  if (convert::ParseProbeAnswer(line, answer)) {
    convert::ProbeAnswer again;
    if (!convert::ParseProbeAnswer(convert::FormatProbeAnswer(answer), again) ||
        again.report != answer.report || again.previewWritten != answer.previewWritten) {
      __builtin_trap();
    }
  }
  return 0;
}
