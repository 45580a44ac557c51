#pragma once
// The words of the profile data (profile names, channel texts, device families) in the
// user's language. The data files stay in English; a pack gives each text under
// "profile_" + its words in lower case joined by "_" ("Full HD 1080p" is
// "profile_full_hd_1080p"), and a text the pack lacks is shown as the data has it.
#include <string>

#include "convert/EncParamInfo.h"

namespace ui {

class ProfileWords {
 public:
  static std::string KeyOf(const std::string& dataText);
  static std::string Shown(const std::string& dataText);
  // The format button's text: "MP4 - (Original size)" with the words translated; the
  // category title is the output's extension and stays as it is.
  static std::string DisplayText(const convert::EncParamInfo& profile);
};

}  // namespace ui
