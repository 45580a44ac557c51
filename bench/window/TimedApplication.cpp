#include "bench/window/TimedApplication.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>
#include <time.h>

#include <QMetaEnum>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace bench {
namespace {

constexpr double kKeptOverMs = 5;

char** WithOffscreenPlatform(char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return argv;
}

std::string Demangled(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Milliseconds the thread has waited on a run queue so far (the second figure of its
// schedstat), 0 where the kernel does not tell.
double RunQueueMs(int schedstat) {
  char text[128];
  const ssize_t length = schedstat >= 0 ? pread(schedstat, text, sizeof text - 1, 0) : -1;
  if (length <= 0) return 0;
  text[length] = '\0';
  unsigned long long running = 0, waiting = 0;
  if (std::sscanf(text, "%llu %llu", &running, &waiting) != 2) return 0;
  return static_cast<double>(waiting) / 1e6;
}

}  // namespace

bool TimedApplication::Key::operator<(const Key& other) const {
  return std::tie(type, receiver, layout) < std::tie(other.type, other.receiver, other.layout);
}

TimedApplication::TimedApplication(int& argc, char** argv)
    : QApplication(argc, WithOffscreenPlatform(argv)), schedstat_(open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}

TimedApplication::~TimedApplication() {
  if (schedstat_ >= 0) close(schedstat_);
}

void TimedApplication::Reset() {
  longestMs_ = 0;
  longestCpuMs_ = 0;
  longestLessQueueMs_ = 0;
  longOnes_.clear();
  tallies_.clear();
}

bool TimedApplication::notify(QObject* receiver, QEvent* event) {
  // Other threads' objects (the bus connection's) are none of the window's business; an
  // event sent from inside another is part of that one's stretch.
  if (depth_ > 0 || !receiver || !event || QThread::currentThread() != thread())
    return QApplication::notify(receiver, event);
  // Taken before delivery: the event may delete its receiver. Most toolkit objects have
  // no meta-object of their own, so their C++ type is what names them.
  const int type = event->type();
  const std::type_index receiverType(typeid(*receiver));
  const bool layoutBefore = layoutPending_ && layoutPending_();
  // The toolkit's deferred repaints come by the million; reading the thread's clock for
  // each would cost more than they do.
  const bool cpuClock = type != QEvent::UpdateLater;
  const double cpuStart = cpuClock ? ThreadCpuMs() : 0;
  const double queueStart = cpuClock ? RunQueueMs(schedstat_) : 0;
  ++depth_;
  const auto start = std::chrono::steady_clock::now();
  const bool result = QApplication::notify(receiver, event);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  --depth_;
  const double cpuMs = cpuClock ? ThreadCpuMs() - cpuStart : ms;
  const double queuedMs = cpuClock ? RunQueueMs(schedstat_) - queueStart : 0;
  longestLessQueueMs_ = std::max(longestLessQueueMs_, ms - queuedMs);
  const int layout = !layoutBefore ? 0 : layoutPending_() ? 2 : 1;
  longestMs_ = std::max(longestMs_, ms);
  if (ms > kKeptOverMs) longOnes_.push_back(ms);
  Tally& tally = tallies_[Key{type, receiverType, layout}];
  ++tally.count;
  tally.totalMs += ms;
  tally.cpuMs += cpuMs;
  tally.maxCpuMs = std::max(tally.maxCpuMs, cpuMs);
  longestCpuMs_ = std::max(longestCpuMs_, cpuMs);
  tally.maxMs = std::max(tally.maxMs, ms);
  return result;
}

std::string TimedApplication::LongestKind() const {
  const std::vector<EventKind> kinds = Kinds();
  return kinds.empty() ? std::string() : kinds.front().name;
}

int TimedApplication::CountOver(double ms) const {
  return static_cast<int>(std::count_if(longOnes_.begin(), longOnes_.end(), [ms](double d) { return d > ms; }));
}

std::string TimedApplication::NameOf(const Key& key) {
  const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(key.type);
  std::string name = type ? type : "User+" + std::to_string(key.type - QEvent::User);
  name += " / " + Demangled(key.receiver.name());
  if (key.layout == 1) name += " +layout";
  if (key.layout == 2) name += " (layout pending)";
  return name;
}

std::vector<TimedApplication::EventKind> TimedApplication::Kinds() const {
  std::vector<EventKind> kinds;
  for (const auto& [key, tally] : tallies_) kinds.push_back({NameOf(key), tally.count, tally.totalMs, tally.maxMs, tally.cpuMs, tally.maxCpuMs});
  std::sort(kinds.begin(), kinds.end(), [](const EventKind& a, const EventKind& b) { return a.maxMs > b.maxMs; });
  return kinds;
}

}  // namespace bench
