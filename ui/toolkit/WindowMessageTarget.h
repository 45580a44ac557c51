#pragma once
// The core's message seam backed by a toolkit window: workers send and post to the window
// through its handle, so a window that is gone answers 0 / false instead of hanging.
#include "app/MessageTarget.h"
#include "ui/toolkit/CWindowWnd.h"

namespace toolkit {

class WindowMessageTarget : public app::MessageTarget {
 public:
  explicit WindowMessageTarget(WindowHandle handle) : handle_(std::move(handle)) {}
  intptr_t SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    return handle_.SendMessage(message, wParam, lParam);
  }
  bool PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    return handle_.PostMessage(message, wParam, lParam);
  }

 private:
  WindowHandle handle_;
};

}  // namespace toolkit
