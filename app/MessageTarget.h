#pragma once
// The seam through which the core reaches the main window: send (the caller waits for the
// handler's result) and post (queued). The window implements it; headless front ends and
// tests implement it too. Records handed over in a send belong to the sender until the
// send returns.
#include <cstdint>

namespace app {

class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual intptr_t SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) = 0;
  virtual bool PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) = 0;
};

// The main window's target; null while there is none. Set on the interface thread before
// any worker starts, cleared after the last worker that may use it.
MessageTarget* MainMessageTarget();
void SetMainMessageTarget(MessageTarget* target);

// Send/post to the main target; 0 / false when there is none.
intptr_t SendToMain(uint32_t message, intptr_t wParam, intptr_t lParam);
bool PostToMain(uint32_t message, intptr_t wParam, intptr_t lParam);

}  // namespace app
