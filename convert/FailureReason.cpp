/*
 * Picks the lines that explain a failure out of the converter's messages by matching known
 * phrases. FailureReason splits the text, strips the component marks and prefers error lines over
 * the rest; the line tests strip the marks themselves, so they also accept raw lines from
 * ConverterOutputReader.
 */
#include "convert/FailureReason.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace convert {
namespace {

std::vector<std::string> MessageLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  auto take = [&] {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line = WithoutComponentMark(line);
    if (!line.empty()) lines.push_back(line);
    line.clear();
  };
  for (char c : text) {
    if (c == '\n' || c == '\r') take();
    else line += c;
  }
  // Takes the text after the last line break, which no break character would hand over.
  take();
  return lines;
}

}  // namespace

std::string WithoutComponentMark(const std::string& line) {
  size_t start = 0;
  // "[libx264 @ 0x55d0c3a1b6c0] ": a name, " @ 0x", hexadecimal digits and "] ".
  while (start < line.size() && line[start] == '[') {
    const size_t at = line.find(" @ 0x", start);
    const size_t close = line.find("] ", start);
    // When the bracket closes before any address, as in "[info] [aac @ 0x1f] text", it is no
    // component mark and the line stays whole from there.
    if (at == std::string::npos || close == std::string::npos || at > close) break;
    const bool hex = std::all_of(line.begin() + static_cast<long>(at + 5), line.begin() + static_cast<long>(close),
                                 [](unsigned char c) { return std::isxdigit(c) != 0; });
    // An empty address is refused as well, since all_of is true for an empty range.
    if (!hex || close == at + 5) break;
    // Moves past "] " and looks again, as several marks can stand in a row.
    start = close + 2;
  }
  return line.substr(start);
}

bool IsConverterErrorLine(const std::string& line) {
  const std::string text = LoweredWords(WithoutComponentMark(line));
  // Has to come before the marker search, where "failed" would match this line.
  if (text == "conversion failed!") return false;
  // The closing statistics ("video:9kB audio:17kB … muxing overhead: unknown").
  if (text.rfind("video:", 0) == 0 && text.find("muxing overhead") != std::string::npos) return false;
  // These are searched for anywhere in the lowered line, so an entry containing a capital letter
  // would never match.
  static const char* const kMarkers[] = {
      "error",          "failed",         "invalid",      "could not",     "cannot",  "unable to",
      "not found",      "no such",        "denied",       "no space",      "unknown encoder",
      "unknown decoder", "unrecognized",  "unsupported",  "not supported", "incorrect",
      "does not contain any stream",      "not allowed",  "too large",     "too big", "too small",
      "mismatch",       "impossible"};
  for (const char* marker : kMarkers)
    if (text.find(marker) != std::string::npos) return true;
  return false;
}

bool IsOutputWriteFailure(const std::string& line) {
  const std::string text = WithoutComponentMark(line);
  return text.rfind("Error writing trailer", 0) == 0 || text.rfind("Error closing file", 0) == 0 ||
         text.rfind("av_interleaved_write_frame(): ", 0) == 0;
}

std::string FailureReason(const std::string& errorText, size_t maxLines) {
  const std::vector<std::string> lines = MessageLines(errorText);
  std::vector<std::string> errors;
  for (const std::string& line : lines)
    if (IsConverterErrorLine(line)) errors.push_back(line);
  const std::vector<std::string>& chosen = errors.empty() ? lines : errors;
  std::string reason;
  // The comparison keeps the unsigned subtraction from wrapping. With five lines and maxLines 2,
  // first is 3 and the last two lines are joined.
  const size_t first = chosen.size() > maxLines ? chosen.size() - maxLines : 0;
  for (size_t i = first; i < chosen.size(); ++i) {
    if (!reason.empty()) reason += "\n";
    reason += chosen[i];
  }
  return reason;
}

std::string LoweredWords(std::string text) {
  // Taking unsigned char matters: tolower is undefined for the negative values that bytes of UTF-8
  // text can have as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace convert
