#pragma once
// Hands work to the interface thread from any thread. A blocking call waits until the
// interface thread has run it; once the channel is closed (its window destroyed), calls and
// posts return at once, and a caller already waiting is released with 0, so a worker never
// hangs on a window that went away.
#include <cstdint>
#include <functional>
#include <memory>

namespace toolkit {

class UiThreadChannel {
 public:
  // Created on the interface thread; the work runs on that thread.
  UiThreadChannel();
  ~UiThreadChannel();
  UiThreadChannel(const UiThreadChannel&) = delete;
  UiThreadChannel& operator=(const UiThreadChannel&) = delete;

  struct State;

  // A copyable reference that outlives the channel: calls through it after the channel is
  // gone return 0 / false.
  class Handle {
   public:
    Handle() = default;
    explicit Handle(std::shared_ptr<State> state) : state_(std::move(state)) {}
    intptr_t Call(const std::function<intptr_t()>& work) const;
    bool Post(std::function<void()> work) const;
    bool IsOpen() const;
    bool IsOwnerThread() const;

   private:
    std::shared_ptr<State> state_;
  };

  intptr_t Call(const std::function<intptr_t()>& work) const { return handle_.Call(work); }
  bool Post(std::function<void()> work) const { return handle_.Post(std::move(work)); }
  bool IsOpen() const { return handle_.IsOpen(); }
  const Handle& GetHandle() const { return handle_; }
  // Refuses further work and releases waiting callers. Interface thread only.
  void Close();

 private:
  std::shared_ptr<State> state_;
  Handle handle_;
};

// True on the thread that runs the application's event loop.
bool IsInterfaceThread();

}  // namespace toolkit
