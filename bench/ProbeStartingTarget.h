#pragma once
// The window's part in a measurement: start each added job's probe (as the window does
// on 1038) and count the probes that ended; everything else is dropped.
#include <atomic>
#include <cstdint>
#include <string>

#include "app/MessageTarget.h"

namespace convert {
class JobList;
}

namespace bench {

class ProbeStartingTarget : public app::MessageTarget {
 public:
  intptr_t SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;
  bool PostMessage(uint32_t, intptr_t, intptr_t) override { return true; }

  // Becomes the list's window, drops the folder on it and waits until every file found
  // is listed and probed.
  void ImportAndProbe(convert::JobList& list, const std::string& folder);

  convert::JobList* jobs = nullptr;
  std::atomic<int> ended{0};
};

}  // namespace bench
