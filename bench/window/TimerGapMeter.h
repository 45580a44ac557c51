#pragma once
// A 1 ms timer on the interface thread whose late ticks show how long the thread was
// away from its loop: what a click or a repaint would have waited, batches of posted
// events included, which timing single events cannot see.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <vector>

namespace bench {

class TimerGapMeter : public QObject {
 public:
  TimerGapMeter();
  void Start();
  void Stop();
  // The longest time between two ticks, less the period: the longest busy stretch.
  double LongestStretchMs() const { return longestMs_; }
  // Stretches longer than ms (at least 5).
  int StretchesOver(double ms) const;

 private:
  void Tick();

  QTimer timer_;
  std::chrono::steady_clock::time_point last_;
  double longestMs_ = 0;
  std::vector<double> stretches_;  // only those over 5 ms, to stay small
};

}  // namespace bench
