#pragma once
// A row's preview picture: the probe's JPEG is decoded once, already scaled down to the
// preview button's box, and handed to the toolkit under a name of its own; only the small
// picture is kept, and it is dropped when its row goes.
#include <string>

namespace convert {
class ConversionJob;
}
namespace toolkit {
class CButtonUI;
}

namespace ui {

class PreviewImages {
 public:
  // Shows the job's preview in the button, fitted and centred; false (and no picture)
  // when the file cannot be read.
  static bool Show(const convert::ConversionJob& job, toolkit::CButtonUI* button);
  // Forgets the job's picture.
  static void Drop(const convert::ConversionJob& job);
  // The name the picture is known by in image strings.
  static std::string ImageName(const convert::ConversionJob& job);
};

}  // namespace ui
