/*
 * Writes a crash report when the process gets a fatal signal or std::terminate is called, then
 * ends the process. InstallCrashHandlers must run first: it fills the global buffers with the
 * folder, product line and UTC offset, so that OnFatalSignal need not work them out. OnTerminate
 * shares these globals and the helpers; both name the file by local time, write header, cause and
 * backtrace through Writer, and finish in EndWithSignal. An alternate signal stack belongs to one
 * thread, so other threads call EnsureThreadSignalStack for their own.
 */
#include "platform/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <typeinfo>

namespace platform {
namespace {

// Everything the signal path needs, prepared while it is still safe to allocate.
char g_folder[4096];
char g_productLine[512];
long g_utcOffsetSeconds = 0;
char g_alternateStack[64 * 1024];
// Set once a report has begun: a further fatal signal that reaches the handler then ends the
// process at once, without opening a report that could truncate the first.
volatile sig_atomic_t g_inCrash = 0;

const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Small async-signal-safe formatting helpers.
struct Writer {
  int fd;
  void Text(const char* s) {
    size_t n = strlen(s);
    while (n > 0) {
      ssize_t w = write(fd, s, n);
      if (w <= 0) return;
      s += w;
      n -= static_cast<size_t>(w);
    }
  }
  void Number(unsigned long long value, int base = 10, int width = 0) {
    char digits[32];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value % base];
      value /= base;
    } while (value > 0 && n < 32);
    while (n < width && n < 32) digits[n++] = '0';
    char out[33];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = '\0';
    Text(out);
  }
};

// Civil date from days since 1970-01-01 (H. Hinnant's algorithm), allocation-free.
void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
  // Counts from 0000-03-01, so that a leap day is the last day of its year; an era is 400 years of
  // 146097 days. For day 0: 719468 is era 4 with doe 135080, yoe 369, doy 306 and mp 10, which
  // gives day 1, month 1 and, as January belongs to the year begun the March before, 1969 + 1 =
  // 1970.
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yy + (m <= 2));
}

// Writes "YYYY-MM-DD_HH-MM-SS" into out (20 bytes with the terminator).
void FormatStamp(long long unixSeconds, char* out) {
  long long local = unixSeconds + g_utcOffsetSeconds;
  // Rounds down for times before 1970 as well: -1 gives day -1 and second 86399, which is
  // 23:59:59, where plain division would give day 0 and a negative second.
  long long days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
  long long secondsOfDay = local - days * 86400;
  int y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  unsigned values[] = {static_cast<unsigned>(y), m, d, static_cast<unsigned>(secondsOfDay / 3600),
                       static_cast<unsigned>(secondsOfDay / 60 % 60), static_cast<unsigned>(secondsOfDay % 60)};
  const char separators[] = {'-', '-', '_', '-', '-', '\0'};
  int pos = 0;
  for (int i = 0; i < 6; ++i) {
    int width = i == 0 ? 4 : 2;
    unsigned v = values[i];
    for (int k = width - 1; k >= 0; --k) {
      out[pos + k] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    pos += width;
    out[pos++] = separators[i];
  }
}

void BuildReportPath(long long unixSeconds, char* path, size_t size) {
  char stamp[24];
  FormatStamp(unixSeconds, stamp);
  path[0] = '\0';
  // No slash is put between folder and stamp, so the folder text must end in one for the report to
  // land inside it.
  strncat(path, g_folder, size - 1);
  strncat(path, stamp, size - strlen(path) - 1);
  strncat(path, ".dmp", size - strlen(path) - 1);
}

int OpenReport() {
  char path[4200];
  BuildReportPath(static_cast<long long>(time(nullptr)), path, sizeof path);
  // Two crashes in the same second share one name; the later report replaces the earlier.
  return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void WriteHeader(Writer& w, const char* kind) {
  w.Text("Crash report\n");
  w.Text(g_productLine);
  w.Text("\nprocess: ");
  w.Number(static_cast<unsigned long long>(getpid()));
  w.Text("\nthread: ");
  w.Number(static_cast<unsigned long long>(syscall(SYS_gettid)));
  w.Text("\nkind: ");
  w.Text(kind);
  w.Text("\n");
}

void WriteBacktrace(Writer& w) {
  void* frames[64];
  int count = backtrace(frames, 64);
  w.Text("backtrace:\n");
  // Writes straight to the descriptor; backtrace_symbols would allocate, which a signal handler
  // must not do.
  backtrace_symbols_fd(frames, count, w.fd);
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGABRT: return "SIGABRT (abort)";
    default: return "signal";
  }
}

void EndWithSignal(int sig) {
  // Re-raise with the default action so the parent sees how the process ended.
  signal(sig, SIG_DFL);
  raise(sig);
  _exit(128 + sig);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  if (g_inCrash) EndWithSignal(sig);
  g_inCrash = 1;
  int fd = OpenReport();
  if (fd >= 0) {
    Writer w{fd};
    WriteHeader(w, "signal");
    w.Text("signal: ");
    w.Text(SignalName(sig));
    w.Text("\nfaulting address: 0x");
    w.Number(reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 16);
    w.Text("\n");
    WriteBacktrace(w);
    close(fd);
  }
  EndWithSignal(sig);
}

void OnTerminate() {
  g_inCrash = 1;
  // Runtime faults that end in terminate name themselves here, like the
  // "invalid_parameter" and "unexpected_function" texts of the Windows runtime.
  const char* what = "unexpected_function";
  // Declared outside the try because what points into it until the report is written.
  std::string message;
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      message = std::string(typeid(e).name()) + ": " + e.what();
    } catch (const char* text) {
      message = text ? text : "";
    } catch (...) {
      message = "unknown exception";
    }
    what = message.c_str();
  }
  int fd = OpenReport();
  if (fd >= 0) {
    Writer w{fd};
    WriteHeader(w, "unhandled exception");
    w.Text("exception: ");
    w.Text(what);
    w.Text("\n");
    WriteBacktrace(w);
    close(fd);
  }
  EndWithSignal(SIGABRT);
}

}  // namespace

void InstallCrashHandlers(const std::string& reportFolder, const std::string& productLine) {
  g_folder[0] = '\0';
  strncat(g_folder, reportFolder.c_str(), sizeof g_folder - 1);
  g_productLine[0] = '\0';
  strncat(g_productLine, productLine.c_str(), sizeof g_productLine - 1);

  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // Kept for the handler because localtime_r is not async-signal-safe. A later daylight-saving
  // change is not picked up.
  g_utcOffsetSeconds = local.tm_gmtoff;

  // backtrace() loads its unwinder on first use; do that now, not inside a handler.
  void* warmUp[2];
  backtrace(warmUp, 2);

  // After a stack overflow there is no room left for a handler on the normal stack, so it runs
  // here. sigaltstack acts on the calling thread alone, while sigaction and set_terminate act on
  // the whole process.
  stack_t stack{};
  stack.ss_sp = g_alternateStack;
  stack.ss_size = sizeof g_alternateStack;
  sigaltstack(&stack, nullptr);

  struct sigaction action{};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) sigaction(sig, &action, nullptr);

  std::set_terminate(OnTerminate);
}

namespace {

// Lives as long as its thread; the stack is switched off before its memory goes.
class ThreadSignalStack {
 public:
  ThreadSignalStack() : memory_(new (std::nothrow) char[kSize]) {
    stack_t current{};
    // A thread that already has one (the installing thread) keeps it.
    if (!memory_ || (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))) return;
    stack_t stack{};
    stack.ss_sp = memory_.get();
    stack.ss_size = kSize;
    // Remembered so that the destructor switches off only a stack set here, not one the thread
    // already had.
    installed_ = sigaltstack(&stack, nullptr) == 0;
  }
  ~ThreadSignalStack() {
    if (!installed_) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
  }

 private:
  static constexpr size_t kSize = 64 * 1024;
  std::unique_ptr<char[]> memory_;
  bool installed_ = false;
};

}  // namespace

// The thread_local object is built on a thread's first call and destroyed when that thread ends,
// so repeated calls do nothing more.
void EnsureThreadSignalStack() { thread_local ThreadSignalStack stack; }

// Uses the folder and offset stored by InstallCrashHandlers; before that call the path is just the
// UTC stamp and ".dmp".
std::string CrashReportPathForTesting(long long unixSeconds) {
  char path[4200];
  BuildReportPath(unixSeconds, path, sizeof path);
  return path;
}

}  // namespace platform
