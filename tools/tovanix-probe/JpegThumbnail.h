#pragma once
// Writes a decoded picture as a small JPEG: turned upright, its pixels made square,
// scaled down to fit a box with its aspect kept.
#include <string>

namespace probe {

class FirstVideoFrame;

class JpegThumbnail {
 public:
  // True when the complete file was written; on failure nothing is left at the path.
  static bool Write(const FirstVideoFrame& picture, int boxWidth, int boxHeight, const std::string& path);
};

}  // namespace probe
