#pragma once
// While it lives, SIGTERM, SIGINT and SIGHUP (a session ending, Ctrl-C in the terminal
// that started the window, a terminal closing) reach the interface thread as a call,
// instead of ending the process where it stands: the window then ends as the user's
// exit does, stopping the batch and removing its preview frames and hidden outputs.
// The handler only writes the signal's number into a pipe, which the event loop reads.
#include <functional>
#include <memory>

class QSocketNotifier;

namespace ui {

class StopSignalWatcher {
 public:
  explicit StopSignalWatcher(std::function<void(int)> onSignal);
  // Gives the signals their earlier handling back.
  ~StopSignalWatcher();
  StopSignalWatcher(const StopSignalWatcher&) = delete;
  StopSignalWatcher& operator=(const StopSignalWatcher&) = delete;

 private:
  std::function<void(int)> onSignal_;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace ui
