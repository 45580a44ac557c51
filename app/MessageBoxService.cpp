/*
 * Turns a style word into buttons, an icon and answers, and holds the process-wide choice of who
 * shows a box. Callers go through CurrentMessageBoxService, which falls back to the headless
 * service while no other is installed. The headless one replays queued answers in order, else
 * works out the default from the style, all under one mutex.
 */
#include "app/MessageBoxService.h"

#include <algorithm>
#include <atomic>

namespace app {
namespace {

std::atomic<MessageBoxService*> g_service{nullptr};

}  // namespace

std::vector<int> MessageBoxButtons(uint32_t style) {
  switch (style & kMbButtonSetMask) {
    case kMbOkCancel: return {kIdOk, kIdCancel};
    case kMbAbortRetryIgnore: return {kIdAbort, kIdRetry, kIdIgnore};
    case kMbYesNoCancel: return {kIdYes, kIdNo, kIdCancel};
    case kMbYesNo: return {kIdYes, kIdNo};
    case kMbRetryCancel: return {kIdRetry, kIdCancel};
    default: return {kIdOk};
  }
}

uint32_t MessageBoxIconOf(uint32_t style) {
  const uint32_t icon = style & kMbIconMask;
  switch (icon) {
    case kMbIconError: case kMbIconQuestion: case kMbIconWarning: case kMbIconInformation:
      return icon;
    default:
      return kMbIconNone;
  }
}

int MessageBoxDefaultAnswer(uint32_t style) {
  const std::vector<int> buttons = MessageBoxButtons(style);
  // Bits 8 to 11 become a zero-based index: 0x104 gives 1, which is No of Yes/No, while 0x304
  // gives 3, past the end, and falls back to Yes.
  const size_t index = (style & kMbDefaultButtonMask) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int MessageBoxCloseAnswer(uint32_t style) {
  const std::vector<int> buttons = MessageBoxButtons(style);
  // Yes/No and Abort/Retry/Ignore pass neither test and answer 0.
  if (std::find(buttons.begin(), buttons.end(), kIdCancel) != buttons.end()) return kIdCancel;
  if (buttons.size() == 1 && buttons.front() == kIdOk) return kIdOk;
  return 0;
}

int HeadlessMessageBoxService::Show(const std::string& text, const std::string& caption,
                                    uint32_t style) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back({text, caption, style});
  if (!answers_.empty()) {
    // A queued answer is returned as it stands, even if the style has no such button.
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  return MessageBoxDefaultAnswer(style);
}

void HeadlessMessageBoxService::QueueAnswer(int answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back(answer);
}

std::vector<HeadlessMessageBoxService::Call> HeadlessMessageBoxService::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void HeadlessMessageBoxService::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  answers_.clear();
}

HeadlessMessageBoxService& HeadlessMessageBoxes() {
  static HeadlessMessageBoxService service;
  return service;
}

MessageBoxService& CurrentMessageBoxService() {
  // Loaded once, so the null test and the dereference see the same pointer even if another thread
  // swaps it in between.
  MessageBoxService* service = g_service.load();
  return service ? *service : HeadlessMessageBoxes();
}

void SetMessageBoxService(MessageBoxService* service) { g_service.store(service); }

}  // namespace app
