#pragma once
// Reads what "tovanix-cli --print-commands" prints: one job line per line (the reader
// `--run-job` uses), of which the bench needs each converter's argument vector.
#include <string>
#include <vector>

namespace bench {

class PrintedCommands {
 public:
  // Every line's argv, in order. False when a line holds no readable argv.
  bool Read(const std::string& printed);
  const std::vector<std::vector<std::string>>& Commands() const { return commands_; }

 private:
  std::vector<std::vector<std::string>> commands_;
};

}  // namespace bench
