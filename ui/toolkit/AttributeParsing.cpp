/*
 * Turns attribute text into colours, numbers, rectangles and name and value pairs without
 * reporting errors. Unreadable input yields zeros, false, a fallback or the pairs read so far.
 * ParseRect and ParseSize both build on ParseNumbers, which picks the integers out of the text in
 * order.
 */
#include "ui/toolkit/AttributeParsing.h"

#include <cctype>
#include <cstdlib>

namespace toolkit {

uint32_t ParseColor(const std::string& value) {
  size_t start = 0;
  while (start < value.size() && std::isspace(static_cast<unsigned char>(value[start]))) ++start;
  if (start < value.size() && value[start] == '#') ++start;
  else if (value.compare(start, 2, "0x") == 0 || value.compare(start, 2, "0X") == 0) start += 2;
  size_t end = start;
  while (end < value.size() && std::isxdigit(static_cast<unsigned char>(value[end]))) ++end;
  const std::string digits = value.substr(start, end - start);
  if (digits.empty()) return 0;
  uint32_t color = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
  // Up to six digits carry no alpha, so the colour is made opaque: "#FF8000" becomes 0xFFFF8000,
  // while "#80FF8000" keeps its alpha of 0x80.
  if (digits.size() <= 6) color |= 0xFF000000u;
  return color;
}

namespace {

std::vector<int> ParseNumbers(const std::string& value) {
  std::vector<int> numbers;
  const char* p = value.c_str();
  while (*p) {
    char* end = nullptr;
    long number = std::strtol(p, &end, 10);
    // No number starts at this character, so it is stepped over as a separator; without the step
    // the loop would never end. "4, 8" gives 4 and 8.
    if (end == p) {
      ++p;
      continue;
    }
    numbers.push_back(static_cast<int>(number));
    p = end;
  }
  return numbers;
}

}  // namespace

UiRect ParseRect(const std::string& value) {
  std::vector<int> n = ParseNumbers(value);
  // Pads a short list with zeros and drops numbers past the fourth, so the four reads below stay
  // in range.
  n.resize(4, 0);
  return {n[0], n[1], n[2], n[3]};
}

UiSize ParseSize(const std::string& value) {
  std::vector<int> n = ParseNumbers(value);
  n.resize(2, 0);
  return {n[0], n[1]};
}

bool ParseBool(const std::string& value) { return value == "true" || value == "1" || value == "TRUE"; }

int ParseInt(const std::string& value, int fallback) {
  const char* p = value.c_str();
  char* end = nullptr;
  long number = std::strtol(p, &end, 10);
  // Text after the number is ignored: "12px" gives 12, while "px" or an empty string gives the
  // fallback.
  return end == p ? fallback : static_cast<int>(number);
}

std::vector<std::pair<std::string, std::string>> ParseAttributeList(const std::string& list) {
  std::vector<std::pair<std::string, std::string>> attributes;
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && std::isspace(static_cast<unsigned char>(list[i]))) ++i;
    size_t nameStart = i;
    while (i < list.size() && list[i] != '=' && !std::isspace(static_cast<unsigned char>(list[i]))) ++i;
    std::string name = list.substr(nameStart, i - nameStart);
    while (i < list.size() && std::isspace(static_cast<unsigned char>(list[i]))) ++i;
    // A name without '=' ends the parse and keeps the pairs before it; blanks at the end of the
    // text leave here too.
    if (i >= list.size() || list[i] != '=') break;
    ++i;
    while (i < list.size() && std::isspace(static_cast<unsigned char>(list[i]))) ++i;
    if (i >= list.size() || (list[i] != '"' && list[i] != '\'')) break;
    char quote = list[i++];
    size_t valueStart = i;
    while (i < list.size() && list[i] != quote) ++i;
    attributes.emplace_back(name, list.substr(valueStart, i - valueStart));
    // Steps over the closing quote. When that quote is missing, the value has already run to the
    // end of the text.
    if (i < list.size()) ++i;
  }
  return attributes;
}

}  // namespace toolkit
