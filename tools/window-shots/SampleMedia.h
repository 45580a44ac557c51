#pragma once
// Media for the pictures, generated on the spot with the system's converter: a test
// pattern with a tone (or the tone alone), and a file no converter can read.
#include <string>

namespace window_shots {

// size "WxH", or empty for audio only. False when the converter failed.
bool MakeClip(const std::string& converter, const std::string& path, const std::string& size, int seconds);
// Bytes that look like no media format, under a media file's name.
bool MakeCorruptFile(const std::string& path);

}  // namespace window_shots
