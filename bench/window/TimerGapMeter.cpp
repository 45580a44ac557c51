#include "bench/window/TimerGapMeter.h"

#include <algorithm>

namespace bench {
namespace {

constexpr int kPeriodMs = 1;
constexpr double kKeptOverMs = 5;

}  // namespace

TimerGapMeter::TimerGapMeter() {
  // A coarse timer may be moved by up to 5 % to save wake-ups; this one must not be.
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kPeriodMs);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

void TimerGapMeter::Start() {
  longestMs_ = 0;
  stretches_.clear();
  last_ = std::chrono::steady_clock::now();
  timer_.start();
}

void TimerGapMeter::Stop() { timer_.stop(); }

void TimerGapMeter::Tick() {
  const auto now = std::chrono::steady_clock::now();
  const double stretch = std::chrono::duration<double, std::milli>(now - last_).count() - kPeriodMs;
  last_ = now;
  longestMs_ = std::max(longestMs_, stretch);
  if (stretch > kKeptOverMs) stretches_.push_back(stretch);
}

int TimerGapMeter::StretchesOver(double ms) const {
  return static_cast<int>(std::count_if(stretches_.begin(), stretches_.end(), [ms](double s) { return s > ms; }));
}

}  // namespace bench
