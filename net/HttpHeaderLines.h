#pragma once
// Header lines given as one text, as scripts pass them.
#include <string>
#include <vector>

namespace net {

// Split at every line feed; empty lines dropped, order kept.
std::vector<std::string> SplitHeaderLines(const std::string& text);

}  // namespace net
