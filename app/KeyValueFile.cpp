#include "app/KeyValueFile.h"

#include <cstdio>
#include <fstream>

#include "platform/CodePage.h"

namespace app {
namespace {

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) {
    text.replace(pos, from.size(), to);
  }
}

}  // namespace

std::pair<std::string, std::string> KeyValueFile::ParseLine(const std::string& line) {
  size_t equals = line.find('=');
  std::string rawKey = equals == std::string::npos ? std::string() : line.substr(0, equals);
  std::string rest = equals == std::string::npos ? line : line.substr(equals + 1);

  std::string key;
  for (char c : rawKey) {
    if (!IsWhiteSpace(c)) key += c;
  }

  size_t start = rest.find_first_not_of(' ');
  std::string value = start == std::string::npos ? std::string() : rest.substr(start);
  if (!value.empty() && value.front() == '"') {
    size_t last = value.rfind('"');
    value = last == 0 ? std::string() : value.substr(1, last - 1);
  } else {
    size_t end = value.find_last_not_of(' ');
    value = end == std::string::npos ? std::string() : value.substr(0, end + 1);
  }
  ReplaceAll(value, "\\n", "\n");
  ReplaceAll(value, "\\t", "\t");
  return {key, value};
}

KeyValueFile::KeyValueFile(const std::string& path) : path_(path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Standard error: standard output may be what a command-line user asked for.
    std::fprintf(stderr, "Error opening config file with name: %s !\n", path.c_str());
    return;
  }
  // A file that starts with the UTF-8 mark is UTF-8 (the language packs are shipped so);
  // its keys and values are handed out in the code page like those of any other file.
  static const std::string kUtf8Mark = "\xEF\xBB\xBF";
  char start[3] = {};
  in.read(start, 3);
  const bool utf8 = in.gcount() == 3 && std::string(start, 3) == kUtf8Mark;
  if (!utf8) {
    in.clear();
    in.seekg(0);
  }
  std::string line;
  while (std::getline(in, line)) {
    if (utf8) line = platform::Utf8ToAnsi(line);
    // Text mode: a carriage return before the line feed is dropped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    auto [key, value] = ParseLine(line);
    entries_[key] = value;
  }
}

std::string KeyValueFile::Value(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? std::string() : it->second;
}

}  // namespace app
