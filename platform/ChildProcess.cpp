#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/CrashHandler.h"

extern char** environ;

namespace platform {
namespace {

int DecodeStatus(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}


// Starts the child by fork and exec, for what posix_spawn cannot ask: the child is killed
// when the thread that started it ends (the process killed outright included), or runs at
// a lower priority. Between fork and exec only async-signal-safe calls; a failure there
// reaches the parent as the error number through a pipe that exec closes. Returns the
// child's id, or -1 with errno.
pid_t SpawnByFork(char* const* args, int input, int output, int error, const ChildProcess::Options& options) {
  const bool mergeError = options.mergeErrorIntoOutput;
  const bool discard = options.discardOutput;
  const bool ownGroup = options.ownProcessGroup;
  const bool dieWithParent = options.dieWithParent;
  const ProcessPriority priority = options.priority;
  // Taken before the fork: the child may not allocate.
  const char* workingDirectory = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    const int saved = errno;
    close(report[0]);
    close(report[1]);
    errno = saved;
    return -1;
  }
  if (pid == 0) {
    const auto fail = [&](int code) {
      while (write(report[1], &code, sizeof code) < 0 && errno == EINTR) {
      }
      _exit(127);
    };
    if (dieWithParent) {
      if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail(errno);
      // The parent may have gone between fork and prctl: nobody would kill this child then.
      if (getppid() != parent) _exit(127);
    }
    LowerOwnPriority(priority);
    if (ownGroup && setpgid(0, 0) != 0) fail(errno);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) fail(errno);
    if (dup2(input >= 0 ? input : null, 0) < 0) fail(errno);
    if (output >= 0) {
      if (dup2(output, 1) < 0 || (mergeError && dup2(output, 2) < 0)) fail(errno);
    } else if (discard && dup2(null, 1) < 0) {
      fail(errno);
    }
    if (error >= 0) {
      if (dup2(error, 2) < 0) fail(errno);
    } else if (discard && !(mergeError && output >= 0) && dup2(null, 2) < 0) {
      fail(errno);
    }
    // Nothing of ours but the three streams (and the report pipe, closed by exec).
    if (report[1] > 3) close_range(3, static_cast<unsigned>(report[1]) - 1, 0);
    close_range(static_cast<unsigned>(report[1]) + 1, ~0u, 0);
    if (workingDirectory && chdir(workingDirectory) != 0) fail(errno);
    struct sigaction defaults = {};
    defaults.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &defaults, nullptr);
    sigset_t empty;
    sigemptyset(&empty);
    sigprocmask(SIG_SETMASK, &empty, nullptr);
    execvp(args[0], args);
    fail(errno);
  }
  close(report[1]);
  int code = 0;
  ssize_t got;
  while ((got = read(report[0], &code, sizeof code)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof code)) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    errno = code;
    return -1;
  }
  return pid;
}

// Starts the child with posix_spawn: its standard streams from the pipes' ends (or
// /dev/null), default signal dispositions and an empty mask. Returns its pid, or -1 with
// errno set.
pid_t SpawnWithActions(char* const* args, const int inPipe[2], const int outPipe[2], const int errPipe[2],
                       const ChildProcess::Options& options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (inPipe[0] >= 0) {
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  if (outPipe[1] >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    if (options.mergeErrorIntoOutput) posix_spawn_file_actions_adddup2(&actions, outPipe[1], 2);
  } else if (options.discardOutput) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  if (errPipe[1] >= 0) {
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  } else if (options.discardOutput && !(options.mergeErrorIntoOutput && outPipe[1] >= 0)) {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  // The child gets its three standard streams and nothing else of ours (log, sockets,
  // other children's pipes), whatever was opened without close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!options.workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
  }

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child starts with default signal dispositions and an empty mask, whatever
  // the calling thread had blocked.
  sigset_t defaults, empty;
  sigfillset(&defaults);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &empty);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (options.ownProcessGroup) {
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attributes, flags);

  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  return pid;
}

}  // namespace

ChildProcess::~ChildProcess() {
  CloseInput();
  CloseOutput();
  CloseError();
  if (Running()) {
    // Nobody waits for this child any more: let a reaper collect it later.
    pid_t pid = pid_;
    std::thread([pid] {
      EnsureThreadSignalStack();
      int raw;
      while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const Options& options) {
  if (argv.empty() || argv[0].empty()) {
    errno = ENOENT;
    return false;
  }
  int inPipe[2] = {-1, -1};
  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  const auto closeAll = [&] {
    const int saved = errno;
    for (int* fds : {inPipe, outPipe, errPipe}) {
      CloseFd(fds[0]);
      CloseFd(fds[1]);
    }
    errno = saved;
  };
  if ((options.pipeInput && pipe2(inPipe, O_CLOEXEC) != 0) ||
      (options.captureOutput && pipe2(outPipe, O_CLOEXEC) != 0) ||
      (options.captureError && !options.mergeErrorIntoOutput && pipe2(errPipe, O_CLOEXEC) != 0)) {
    closeAll();
    return false;
  }

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = options.dieWithParent || options.priority != ProcessPriority::kNormal
                        ? SpawnByFork(args.data(), inPipe[0], outPipe[1], errPipe[1], options)
                        : SpawnWithActions(args.data(), inPipe, outPipe, errPipe, options);
  CloseFd(inPipe[0]);
  CloseFd(outPipe[1]);
  CloseFd(errPipe[1]);
  if (pid < 0) {
    closeAll();
    return false;
  }
  pid_ = pid;
  ownGroup_ = options.ownProcessGroup;
  reaped_ = false;
  inputFd_ = inPipe[1];
  outputFd_ = outPipe[0];
  errorFd_ = errPipe[0];
  return true;
}

void ChildProcess::CloseInput() { CloseFd(inputFd_); }
void ChildProcess::CloseOutput() { CloseFd(outputFd_); }

bool ChildProcess::WriteInput(const std::string& data) {
  if (inputFd_ < 0) return false;
  // A child that has gone would raise SIGPIPE, which ends the whole program by default.
  // Blocked for this thread, the signal stays pending and is taken back below.
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t pendingBefore;
  sigpending(&pendingBefore);
  const bool wasPending = sigismember(&pendingBefore, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  size_t written = 0;
  bool broken = false;
  while (written < data.size()) {
    const ssize_t n = write(inputFd_, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken = true;
      break;
    }
    written += static_cast<size_t>(n);
  }
  if (broken && errno == EPIPE && !wasPending) {
    const timespec none = {0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return !broken;
}
void ChildProcess::CloseError() { CloseFd(errorFd_); }

std::string ChildProcess::ReadAllOutput(std::string* errorText) {
  std::string out;
  pollfd fds[2];
  char buffer[65536];
  while (outputFd_ >= 0 || errorFd_ >= 0) {
    int n = 0;
    if (outputFd_ >= 0) fds[n++] = {outputFd_, POLLIN, 0};
    if (errorFd_ >= 0) fds[n++] = {errorFd_, POLLIN, 0};
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      if (r < 0 && errno == EINTR) continue;
      bool isOutput = fds[i].fd == outputFd_;
      if (r <= 0) {
        if (isOutput) CloseOutput();
        else CloseError();
        continue;
      }
      if (isOutput) out.append(buffer, static_cast<size_t>(r));
      else if (errorText) errorText->append(buffer, static_cast<size_t>(r));
    }
  }
  return out;
}

bool ChildProcess::Running() const {
  std::lock_guard<std::mutex> guard(reapLock_);
  return pid_ > 0 && !reaped_;
}

bool ChildProcess::ReapLocked(int flags) {
  int raw = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &raw, flags);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;  // still running (WNOHANG)
  reaped_ = true;
  status_ = r == pid_ ? DecodeStatus(raw) : -1;
  return true;
}

int ChildProcess::Wait() {
  if (pid_ <= 0) return -1;
  {
    std::lock_guard<std::mutex> guard(reapLock_);
    if (reaped_) return status_;
  }
  // Waits for the end without collecting the child: until it is collected under the lock,
  // its id stays taken, so a Kill from another thread cannot hit a stranger.
  siginfo_t info;
  while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  std::lock_guard<std::mutex> guard(reapLock_);
  if (!reaped_) ReapLocked(0);
  return status_;
}

bool ChildProcess::WaitFor(int timeoutMs, int& status) {
  if (pid_ <= 0) return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int sleepMs = 1;
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(reapLock_);
      if (reaped_ || ReapLocked(WNOHANG)) {
        status = status_;
        return true;
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    if (sleepMs < 20) sleepMs *= 2;
  }
}

void ChildProcess::Kill() {
  std::lock_guard<std::mutex> guard(reapLock_);
  if (pid_ <= 0 || reaped_) return;
  // The group has the child's id while the child is not collected: it cannot be another's.
  if (ownGroup_) kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
}

bool SpawnDetached(const std::vector<std::string>& argv, const std::string& workingDirectory) {
  ChildProcess child;
  ChildProcess::Options options;
  options.workingDirectory = workingDirectory;
  // The destructor hands the running child to a reaper thread.
  return child.Start(argv, options);
}

}  // namespace platform
