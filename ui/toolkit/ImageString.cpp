/*
 * Splits an image string into a file and its drawing options. Keys that are absent keep the
 * defaults of TDrawInfo, and unknown keys are ignored.
 */
#include "ui/toolkit/ImageString.h"

#include "ui/toolkit/AttributeParsing.h"

namespace toolkit {

TDrawInfo TDrawInfo::Parse(const std::string& imageString) {
  TDrawInfo info;
  // Without '=' the whole string is the file name; a name that contains '=' has to be given
  // through the file key.
  if (imageString.find('=') == std::string::npos) {
    info.file = imageString;
    return info;
  }
  for (const auto& [key, value] : ParseAttributeList(imageString)) {
    if (key == "file" || key == "res") {
      info.file = value;
    } else if (key == "source" || key == "src") {
      // The flag tells a given rectangle from an absent one, since both could be all zeros.
      info.hasSource = true;
      info.source = ParseRect(value);
    } else if (key == "corner") {
      info.corner = ParseRect(value);
    } else if (key == "dest") {
      info.hasDest = true;
      info.dest = ParseRect(value);
    } else if (key == "mask") {
      info.mask = ParseColor(value);
    } else if (key == "fade") {
      info.fade = ParseInt(value, 255);
    } else if (key == "hole") {
      info.hole = ParseBool(value);
    } else if (key == "xtiled") {
      info.xtiled = ParseBool(value);
    } else if (key == "ytiled") {
      info.ytiled = ParseBool(value);
    }
  }
  return info;
}

}  // namespace toolkit
