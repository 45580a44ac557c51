#include "tools/tovanix-cli/TerminalText.h"

namespace cli {

std::string TerminalText(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) continue;
    // U+0080-U+009F in UTF-8; some terminals take U+009B as the start of a sequence.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      ++i;
      continue;
    }
    shown += static_cast<char>(c);
  }
  return shown;
}

}  // namespace cli
