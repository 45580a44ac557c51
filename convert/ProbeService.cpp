/*
 * Keeps one child process and exchanges one line each way with it per request. Ask makes sure the
 * child runs, writes the request and reads until the answer's line feed, the end of the output or
 * the deadline. A failed exchange ends the child, so a late or half-read answer cannot be taken
 * for the next request's. Only the asking thread replaces child_, so it may read the pointer
 * without childLock_; other threads need the lock.
 */
#include "convert/ProbeService.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "convert/StopSwitch.h"
#include "platform/ChildProcess.h"

namespace convert {

ProbeService::ProbeService(std::string program) : program_(std::move(program)) {}

ProbeService::~ProbeService() { Kill(); }

pid_t ProbeService::Pid() const {
  std::lock_guard<std::mutex> guard(childLock_);
  return child_ && child_->Running() ? child_->Pid() : -1;
}

void ProbeService::Interrupt() {
  std::lock_guard<std::mutex> guard(childLock_);
  if (child_) child_->Kill();
}

void ProbeService::Kill() {
  if (!child_) return;
  // The kill comes first, since Discard waits for the child and a hung one would not end by
  // itself.
  child_->Kill();
  Discard();
}

void ProbeService::Discard() {
  std::unique_ptr<platform::ChildProcess> gone;
  {
    std::lock_guard<std::mutex> guard(childLock_);
    // Only the move needs the lock. During the wait below, Pid and Interrupt find no child instead
    // of blocking.
    gone = std::move(child_);
  }
  if (!gone) return;
  gone->CloseInput();
  gone->CloseOutput();
  gone->Wait();
}

bool ProbeService::EnsureStarted() {
  int status = 0;
  // A service that ended while it waited (killed from outside, say) is collected here.
  if (child_ && !child_->WaitFor(0, status)) return true;
  Discard();
  auto child = std::make_unique<platform::ChildProcess>();
  platform::ChildProcess::Options options;
  options.pipeInput = true;
  options.captureOutput = true;
  options.discardOutput = true;  // what the libraries say goes nowhere
  if (!child->Start({program_}, options)) return false;
  std::lock_guard<std::mutex> guard(childLock_);
  child_ = std::move(child);
  return true;
}

ProbeService::Outcome ProbeService::Ask(const ProbeRequest& request, int timeLimitMs, StopSwitch* stop,
                                        ProbeAnswer& answer) {
  if (stop && stop->Thrown()) return Outcome::kStopped;
  if (!EnsureStarted()) return Outcome::kNotStarted;
  Outcome outcome = Outcome::kDied;
  {
    // The inner block ends this registration before Kill destroys the child it refers to.
    const StopSwitch::Registration registration(stop, *child_);
    std::string line;
    if (child_->WriteInput(FormatProbeRequest(request))) outcome = ReadAnswerLine(timeLimitMs, line);
    if (outcome == Outcome::kAnswered && !ParseProbeAnswer(line, answer)) outcome = Outcome::kDied;
  }
  if (outcome != Outcome::kAnswered) {
    // Whatever it was doing, this service is done: the next request starts a new one.
    Kill();
    // A child killed by the switch looks like one that died, so the switch is asked again to tell
    // the two apart.
    if (stop && stop->Thrown()) outcome = Outcome::kStopped;
  }
  return outcome;
}

ProbeService::Outcome ProbeService::ReadAnswerLine(int timeLimitMs, std::string& line) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
  char buffer[65536];
  for (;;) {
    // Worked out anew each round, so the limit covers the whole answer, not each piece: of 5000
    // ms, a first piece after 3000 ms leaves about 2000 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Outcome::kTimedOut;
    pollfd watched = {child_->OutputFd(), POLLIN, 0};
    const int ready = poll(&watched, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Outcome::kDied;
    if (ready == 0) return Outcome::kTimedOut;
    const ssize_t got = read(child_->OutputFd(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Outcome::kDied;
    line.append(buffer, static_cast<size_t>(got));
    const size_t end = line.find('\n');
    if (end != std::string::npos) {
      // One answer per request: anything behind its line feed is not ours to read.
      if (end + 1 != line.size()) return Outcome::kDied;
      return Outcome::kAnswered;
    }
    if (line.size() > kLongestAnswer) return Outcome::kDied;
  }
}

}  // namespace convert
