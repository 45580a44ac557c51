/*
 * Walks from line feed to line feed; a carriage return stays in its line. "a\n\nb" gives "a" and
 * "b".
 */
#include "net/HttpHeaderLines.h"

namespace net {

std::vector<std::string> SplitHeaderLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace net
