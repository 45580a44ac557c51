/*
 * Carries stop signals from a signal handler to a callback on the event loop, through a pipe
 * watched by a socket notifier.
 */
#include "ui/StopSignalWatcher.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace ui {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
std::atomic<int> g_writeEnd{-1};
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];

void OnStopSignal(int signal) {
  // write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const int fd = g_writeEnd.load();
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe already holds a wake-up: losing this one loses nothing.
  if (fd >= 0) (void)!write(fd, &number, 1);
  errno = saved;
}

}  // namespace

StopSignalWatcher::StopSignalWatcher(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
  // Non-blocking at both ends: the handler cannot hang on a full pipe, and the read loop below
  // ends once the pipe is empty.
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    unsigned char number = 0;
    while (read(pipe_[0], &number, 1) == 1) onSignal_(number);
  });
  // Set before the handlers are installed, so the first signal already finds the pipe.
  g_writeEnd.store(pipe_[1]);
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

StopSignalWatcher::~StopSignalWatcher() {
  if (pipe_[0] < 0) return;
  // The reverse order of the constructor: handlers go first, then the descriptor is withdrawn, and
  // only then is the pipe closed.
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_writeEnd.store(-1);
  notifier_.reset();
  close(pipe_[0]);
  close(pipe_[1]);
}

}  // namespace ui
