#pragma once
// What a list tells a screen reader about its rows when the rows' controls do not say it
// (a long list builds controls only for the rows near the view): one entry per row.
#include <functional>
#include <string>

namespace toolkit {

struct AccessibleRowSource {
  std::function<int()> count;
  // The row's name ("clip.mp4") and the words of its state ("Converting").
  std::function<std::string(int)> name;
  std::function<std::string(int)> description;
  // A percentage shown as a progress bar in the row; negative for none.
  std::function<int(int)> percent;

  bool IsSet() const { return static_cast<bool>(count); }
};

}  // namespace toolkit
