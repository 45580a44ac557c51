#pragma once
// How imports reach the window: not one blocking send per file, but a queue the interface
// thread empties once a frame. The job list reports through this target; an import's
// begin, its jobs, its status lines and its end are queued in order (a status line only as
// the latest one), and one posted message asks the window to take them. Everything else
// (the probes' ends) goes straight on to the window. The engine's messages keep their
// meaning for every other target (the command-line program, the tests).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/MessageTarget.h"
#include "convert/ConversionJob.h"
#include "ui/UiMessages.h"

namespace ui {

class ImportHandOver : public app::MessageTarget {
 public:
  // One of the queued import messages, in the order the imports sent them.
  struct Item {
    uint32_t message = 0;  // 1033, 1034 (count in value), 1038 (job) or 1028 (text)
    intptr_t value = 0;
    std::shared_ptr<convert::ConversionJob> job;
    std::string text;
  };

  explicit ImportHandOver(app::MessageTarget& window) : window_(window) {}

  intptr_t SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;
  bool PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;

  // Interface thread: everything queued since the last take, in order; of the status
  // lines between two import begins or ends only the latest.
  std::vector<Item> Take();
  // Drops what is queued and queues nothing more (shutdown).
  void Close();

 private:
  void Queue(Item item);

  app::MessageTarget& window_;
  std::mutex lock_;
  static constexpr size_t kNoSlot = static_cast<size_t>(-1);
  std::vector<Item> queue_;
  // The queued status line since the last import begin or end, if any.
  size_t statusSlot_ = kNoSlot;
  bool takeAsked_ = false;
  bool closed_ = false;
};

}  // namespace ui
