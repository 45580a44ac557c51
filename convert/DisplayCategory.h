#pragma once
// A target-format category: a container or a device family.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace convert {

struct DisplayCategory {
  int32_t id = 0;
  std::string title;     // shown, and the output file's extension
  std::string iconFile;  // skin image: icon name + ".png"
  // What the chooser calls it where the title alone does not tell the categories apart
  // (device families all convert to MP4); empty for the formats, named by their title.
  std::string name;
  int32_t row = 0;       // position in the chooser's category list
};

using CategoryList = std::vector<std::unique_ptr<DisplayCategory>>;

}  // namespace convert
