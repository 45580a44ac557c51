#pragma once
// A child process started from an argument vector (never through a shell), optionally
// with its output streams on pipes. The destructor reaps a child that is still running.
// Kill may be called from any thread while another one waits: the child is collected
// under a lock, so a kill never reaches a process that reused its id.
#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/ProcessPriority.h"

namespace platform {

class ChildProcess {
 public:
  struct Options {
    bool captureOutput = false;          // standard output on a pipe
    bool captureError = false;           // standard error on its own pipe
    bool mergeErrorIntoOutput = false;   // standard error on the output pipe
    bool discardOutput = false;          // output and error to /dev/null when not captured
    bool pipeInput = false;              // standard input from a pipe (else /dev/null)
    std::string workingDirectory;        // empty: the caller's
    // The child leads a process group of its own, and Kill ends the whole group: what a
    // shell command started goes with it.
    bool ownProcessGroup = false;
    // The child is killed when the thread that started it ends, the process killed
    // outright included. Only for a child its starter waits for: one kept past the
    // starting thread would die with it.
    bool dieWithParent = false;
    // The child's CPU and I/O priority, lowered in the child before the program runs, so
    // neither the caller nor its other children change.
    ProcessPriority priority = ProcessPriority::kNormal;
  };

  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Looks the program up on PATH when it holds no "/". On failure errno is set
  // (SystemErrorText tells why) and false is returned.
  bool Start(const std::vector<std::string>& argv, const Options& options);

  int OutputFd() const { return outputFd_; }
  int ErrorFd() const { return errorFd_; }
  void CloseOutput();
  void CloseError();
  // Writes all of data to the input pipe. False when the child no longer reads it; the
  // calling thread never gets SIGPIPE for that.
  bool WriteInput(const std::string& data);
  // The child sees the end of its input.
  void CloseInput();

  // Reads the output pipe to its end (and the error pipe, when captured, into errorText).
  std::string ReadAllOutput(std::string* errorText = nullptr);

  // Waits for the end; returns the exit status, or 128 + signal for a killed child,
  // -1 when nothing was started.
  int Wait();
  // Waits at most timeoutMs; true with the status when the child ended in time.
  bool WaitFor(int timeoutMs, int& status);
  // Ends a running child at once (SIGKILL), with its group when it leads one; nothing
  // once it has been collected.
  void Kill();
  pid_t Pid() const { return pid_; }
  bool Running() const;

 private:
  // Collects the child with waitpid and these flags; the reap lock is held.
  bool ReapLocked(int flags);

  pid_t pid_ = -1;
  bool ownGroup_ = false;
  mutable std::mutex reapLock_;
  bool reaped_ = false;
  int status_ = -1;
  int inputFd_ = -1;
  int outputFd_ = -1;
  int errorFd_ = -1;
};

// Starts a program and lets it run on its own; a background reaper collects it, so no
// zombie stays. Returns false with errno set when it could not be started.
bool SpawnDetached(const std::vector<std::string>& argv, const std::string& workingDirectory = {});

}  // namespace platform
