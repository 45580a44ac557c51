/*
 * Runs functions on the thread that created the channel by posting them as Qt events to a receiver
 * object that lives there. Call and Post wrap the function in a PendingCall; the receiver runs it
 * and, for Call, stores the result and wakes the waiter. The channel, its handles and the receiver
 * share one State, whose mutex guards the open flag, the receiver pointer and the results.
 */
#include "ui/toolkit/UiThreadChannel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace toolkit {
namespace {

const QEvent::Type kWorkEvent = static_cast<QEvent::Type>(QEvent::User + 71);

// Shared by the waiting caller and the queued event, so it survives whichever lets go first. Only
// one of the two functions is set, and event() tells the kinds apart by whether posted is filled.
struct PendingCall {
  std::function<intptr_t()> blocking;
  std::function<void()> posted;
  intptr_t result = 0;
  bool finished = false;
};

class WorkEvent : public QEvent {
 public:
  explicit WorkEvent(std::shared_ptr<PendingCall> call) : QEvent(kWorkEvent), call(std::move(call)) {}
  std::shared_ptr<PendingCall> call;
};

}  // namespace

class ChannelReceiver;

struct UiThreadChannel::State {
  std::mutex mutex;
  std::condition_variable finished;
  bool open = true;
  ChannelReceiver* receiver = nullptr;
  std::thread::id ownerThread;
};

class ChannelReceiver : public QObject {
 public:
  explicit ChannelReceiver(std::shared_ptr<UiThreadChannel::State> state) : state_(std::move(state)) {}

  // Depth of work now running in event(); a count rather than a flag, since work may run a nested
  // event loop.
  int dispatching = 0;

  bool event(QEvent* e) override {
    if (e->type() != kWorkEvent) return QObject::event(e);
    auto call = static_cast<WorkEvent*>(e)->call;
    {
      // Closed while this was queued: the waiting caller has already been released.
      std::lock_guard<std::mutex> lock(state_->mutex);
      if (!state_->open) return true;
    }
    ++dispatching;
    if (call->posted) {
      call->posted();
      --dispatching;
      return true;
    }
    // Runs without the mutex, so the work can itself use the channel or close it.
    intptr_t result = call->blocking();
    --dispatching;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      call->result = result;
      call->finished = true;
    }
    // All waiting callers share this condition variable, so each one wakes and checks its own
    // call.
    state_->finished.notify_all();
    return true;
  }

 private:
  std::shared_ptr<UiThreadChannel::State> state_;
};

bool IsInterfaceThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

// The receiver belongs to the creating thread, which is where Qt delivers its events.
UiThreadChannel::UiThreadChannel() : state_(std::make_shared<State>()), handle_(state_) {
  state_->ownerThread = std::this_thread::get_id();
  state_->receiver = new ChannelReceiver(state_);
}

UiThreadChannel::~UiThreadChannel() { Close(); }

void UiThreadChannel::Close() {
  ChannelReceiver* receiver = nullptr;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->open) return;
    state_->open = false;
    receiver = state_->receiver;
    state_->receiver = nullptr;
  }
  state_->finished.notify_all();
  // Deleting the receiver drops the work still queued for it; when the close comes from
  // work the receiver is running, it must outlive that call.
  if (receiver->dispatching > 0) receiver->deleteLater();
  else delete receiver;
}

bool UiThreadChannel::Handle::IsOpen() const {
  if (!state_) return false;
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->open;
}

bool UiThreadChannel::Handle::IsOwnerThread() const {
  return state_ && std::this_thread::get_id() == state_->ownerThread;
}

intptr_t UiThreadChannel::Handle::Call(const std::function<intptr_t()>& work) const {
  if (!state_) return 0;
  // Queuing from the owner thread would block the very thread that has to run the work.
  if (IsOwnerThread()) {
    if (!IsOpen()) return 0;
    return work();
  }
  auto call = std::make_shared<PendingCall>();
  call->blocking = work;
  std::unique_lock<std::mutex> lock(state_->mutex);
  if (!state_->open || state_->receiver == nullptr) return 0;
  // Posting under the mutex keeps Close from deleting the receiver in between; the wait below
  // releases the mutex so event() can take it.
  QCoreApplication::postEvent(state_->receiver, new WorkEvent(call));
  state_->finished.wait(lock, [&] { return call->finished || !state_->open; });
  return call->finished ? call->result : 0;
}

bool UiThreadChannel::Handle::Post(std::function<void()> work) const {
  if (!state_) return false;
  auto call = std::make_shared<PendingCall>();
  call->posted = std::move(work);
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (!state_->open || state_->receiver == nullptr) return false;
  QCoreApplication::postEvent(state_->receiver, new WorkEvent(call));
  return true;
}

}  // namespace toolkit
