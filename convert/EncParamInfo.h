#pragma once
// A conversion profile; the window's current target is one of these.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace convert {

struct EncParamInfo {
  int32_t tab = 0;              // chooser tab it was picked from (0 video, 1 audio, 2 devices)
  int32_t categoryId = 0;
  std::string categoryTitle;    // filled when picked or restored, never read from the file
  std::string name;
  std::string resolution;       // "WxH", empty, or for audio the channel text
  std::string sampleRate;
  std::string iconFile;
  int32_t profileId = 0;
  int32_t listPosition = 0;     // chooser's use
  int32_t row = 0;              // position in the chooser's profile list
};

using ProfileList = std::vector<std::unique_ptr<EncParamInfo>>;

}  // namespace convert
