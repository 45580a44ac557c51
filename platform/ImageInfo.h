#pragma once
// Pixel size of an image file, read with the platform's image decoders (PNG, BMP, GIF,
// JPEG, TIFF and whatever else they know); no display is needed.
#include <string>

namespace platform {

// False when the file cannot be decoded.
bool ImagePixelSize(const std::string& path, int& width, int& height);

}  // namespace platform
