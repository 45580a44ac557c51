#pragma once
// Replaces a file's content as one step: the bytes go to a new file beside it, which then
// takes the old name, so a reader (or a crash) never sees half a file.
#include <string>

namespace platform {

bool ReplaceFile(const std::string& path, const std::string& bytes);

}  // namespace platform
