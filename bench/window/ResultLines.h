#pragma once
// The figures as aligned lines: name, value and unit, and where there is one the goal and
// whether it was met, so a run reads at a glance and diffs line by line.
#include <string>
#include <utility>

namespace bench {

class ResultLines {
 public:
  explicit ResultLines(std::string part) : part_(std::move(part)) {}
  void Value(const std::string& name, double value, const std::string& unit);
  // The goal is an upper bound: met when value <= goal.
  void AtMost(const std::string& name, double value, double goal, const std::string& unit);
  void Text(const std::string& name, const std::string& text);
  bool AllMet() const { return allMet_; }

 private:
  std::string part_;
  bool allMet_ = true;
};

}  // namespace bench
