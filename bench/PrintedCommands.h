#pragma once
// Reads what "tovanix-cli --print-commands" prints: one JSON object per line, whose
// "argv" array is the converter's argument vector. Only that array is read; its strings
// use the escapes the printer writes (\" \\ \n \t \uXXXX) and the other short ones.
#include <string>
#include <vector>

namespace bench {

class PrintedCommands {
 public:
  // Every line's argv, in order. False when a line holds no readable argv.
  bool Read(const std::string& printed);
  const std::vector<std::vector<std::string>>& Commands() const { return commands_; }

 private:
  static bool ReadArgv(const std::string& line, std::vector<std::string>& argv);
  static bool ReadString(const std::string& line, size_t& at, std::string& text);

  std::vector<std::vector<std::string>> commands_;
};

}  // namespace bench
