#pragma once
// An image string of a layout: a plain file name, or key='value' pairs naming the file and
// how to draw it (source part, fixed corners, destination, colour key, opacity, tiling).
#include <cstdint>
#include <string>

#include "ui/toolkit/UIDefines.h"

namespace toolkit {

struct TDrawInfo {
  std::string file;
  bool hasSource = false;
  UiRect source;
  UiRect corner;
  bool hasDest = false;
  UiRect dest;
  uint32_t mask = 0;
  int fade = 255;
  bool hole = false;
  bool xtiled = false;
  bool ytiled = false;

  static TDrawInfo Parse(const std::string& imageString);
};

}  // namespace toolkit
