#pragma once
// One notch of the wheel over the file list, as the user scrolls a long list: the
// window's handling of the message, then the layout and repaint of the list it causes.
#include <vector>

namespace bench {

class BenchWindow;

class WheelSteps {
 public:
  explicit WheelSteps(BenchWindow& window) : window_(window) {}
  // Steps down from the top and from the middle, and up from the bottom.
  bool Measure(int stepsPerPlace);

  std::vector<double> handleMs, repaintMs, totalMs;
  // Steps that left the scroll position where it was (none expected).
  int stuck = 0;

 private:
  void ScrollTo(int y);
  void Step(int delta);

  BenchWindow& window_;
};

}  // namespace bench
