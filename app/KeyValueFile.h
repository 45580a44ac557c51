#pragma once
// A text file of key=value lines (language packs, vendor settings). Keys and values are
// bytes in the ANSI code page: a file that starts with the UTF-8 mark is read as UTF-8
// and converted, any other is taken as it is.
#include <map>
#include <string>

namespace app {

class KeyValueFile {
 public:
  // Reads the whole file. A file that cannot be opened gives an empty map and the text
  // "Error opening config file with name: <path> !" on standard error.
  explicit KeyValueFile(const std::string& path);

  // The value, or an empty text.
  std::string Value(const std::string& key) const;
  const std::map<std::string, std::string>& Entries() const { return entries_; }
  const std::string& Path() const { return path_; }

  // One line's key and value, as the file reader splits it.
  static std::pair<std::string, std::string> ParseLine(const std::string& line);

 private:
  std::string path_;
  std::map<std::string, std::string> entries_;
};

}  // namespace app
