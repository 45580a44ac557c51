#include "bench/PrintedCommands.h"

#include <cstdlib>
#include <sstream>

namespace bench {

bool PrintedCommands::Read(const std::string& printed) {
  commands_.clear();
  std::istringstream lines(printed);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::vector<std::string> argv;
    if (!ReadArgv(line, argv)) return false;
    commands_.push_back(std::move(argv));
  }
  return true;
}

bool PrintedCommands::ReadArgv(const std::string& line, std::vector<std::string>& argv) {
  static const std::string kKey = "\"argv\":[";
  size_t at = line.find(kKey);
  if (at == std::string::npos) return false;
  at += kKey.size();
  while (at < line.size() && line[at] != ']') {
    std::string argument;
    if (!ReadString(line, at, argument)) return false;
    argv.push_back(std::move(argument));
    if (at < line.size() && line[at] == ',') ++at;
  }
  return at < line.size() && !argv.empty();
}

bool PrintedCommands::ReadString(const std::string& line, size_t& at, std::string& text) {
  if (at >= line.size() || line[at] != '"') return false;
  for (++at; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') {
      ++at;
      return true;
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    if (++at >= line.size()) return false;
    switch (line[at]) {
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case 'b': text += '\b'; break;
      case 'f': text += '\f'; break;
      case 'u': {
        // The printer escapes only control characters this way: one byte each.
        if (at + 4 >= line.size()) return false;
        text += static_cast<char>(std::strtol(line.substr(at + 1, 4).c_str(), nullptr, 16));
        at += 4;
        break;
      }
      default: text += line[at];  // \" \\ \/
    }
  }
  return false;
}

}  // namespace bench
