#pragma once
// One running probe service (tovanix-probe): a child that answers one request at a time
// over its standard input and output. It is started on first use and kept for the next
// request; a service that died is started again on the next request. A request that takes
// longer than its time limit kills the service, so a file that hangs FFmpeg's libraries
// costs that one request and nothing more.
#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>

#include "convert/ProbeProtocol.h"

namespace platform {
class ChildProcess;
}

namespace convert {

class StopSwitch;

class ProbeService {
 public:
  enum class Outcome {
    kAnswered,
    kNotStarted,  // the program could not be started
    kDied,        // the service ended (or garbled its answer) before answering
    kTimedOut,    // killed at the time limit
    kStopped,     // killed by the stop switch
  };

  explicit ProbeService(std::string program);
  ~ProbeService();
  ProbeService(const ProbeService&) = delete;
  ProbeService& operator=(const ProbeService&) = delete;

  // Sends the request and waits for its answer at most timeLimitMs. A thrown stop switch
  // kills the service at once.
  Outcome Ask(const ProbeRequest& request, int timeLimitMs, StopSwitch* stop, ProbeAnswer& answer);

  const std::string& Program() const { return program_; }
  // The running service's process id, or -1.
  pid_t Pid() const;
  // Ends the service at once (SIGKILL) and collects it. Only from the asking thread.
  void Kill();
  // Ends the service at once from any thread; a request in flight ends as kDied.
  void Interrupt();

  // The longest answer taken; a longer one counts as garbled.
  static constexpr size_t kLongestAnswer = 8 << 20;

 private:
  bool EnsureStarted();
  // Reads up to the answer's line feed; the outcome tells why there is no line.
  Outcome ReadAnswerLine(int timeLimitMs, std::string& line);
  void Discard();

  const std::string program_;
  // Replaced only by the asking thread, under the lock, so Interrupt and Pid from other
  // threads never see a child being destroyed.
  mutable std::mutex childLock_;
  std::unique_ptr<platform::ChildProcess> child_;
};

}  // namespace convert
