#include "ui/ImportHandOver.h"

#include "app/Messages.h"

namespace ui {

intptr_t ImportHandOver::SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case app::kMsgImportBegin:
      Queue({message, 0, nullptr, {}});
      return 0;
    case app::kMsgImportEnd:
      Queue({message, lParam, nullptr, {}});
      return 0;
    case app::kMsgJobAdded: {
      // The queue holds the job, so it outlives a removal from the list before the take.
      auto* job = reinterpret_cast<convert::ConversionJob*>(lParam);
      if (job) Queue({message, 0, job->shared_from_this(), {}});
      return 0;
    }
    case app::kMsgStatusText:
      Queue({message, 0, nullptr, lParam ? reinterpret_cast<const char*>(lParam) : ""});
      return 0;
    default:
      return window_.SendMessage(message, wParam, lParam);
  }
}

bool ImportHandOver::PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  return window_.PostMessage(message, wParam, lParam);
}

void ImportHandOver::Queue(Item item) {
  bool ask = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (closed_) return;
    if (item.message == app::kMsgStatusText) {
      // Only the newest status line could be seen: it takes the place of one queued since
      // the last import began or ended (the order against those is all that matters).
      if (statusSlot_ < queue_.size()) {
        queue_[statusSlot_].text = std::move(item.text);
        return;
      }
      statusSlot_ = queue_.size();
    } else if (item.message != app::kMsgJobAdded) {
      statusSlot_ = kNoSlot;
    }
    queue_.push_back(std::move(item));
    ask = !takeAsked_;
    takeAsked_ = true;
  }
  if (ask) window_.PostMessage(kMsgImportsArrived, 0, 0);
}

std::vector<ImportHandOver::Item> ImportHandOver::Take() {
  std::vector<Item> taken;
  std::lock_guard<std::mutex> guard(lock_);
  taken.swap(queue_);
  statusSlot_ = kNoSlot;
  takeAsked_ = false;
  return taken;
}

void ImportHandOver::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  closed_ = true;
  queue_.clear();
  statusSlot_ = kNoSlot;
}

}  // namespace ui
