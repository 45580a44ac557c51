/*
 * Finds the command that opens web pages by following the desktop's own lookup. WebPageOpenCommand
 * walks the mimeapps.list files from the user's to the system's, takes the desktop ids listed
 * there for text/html and looks up each id's Exec line in the data directories. The first id that
 * leads to a non-empty Exec line wins, and a file or id that leads nowhere just passes the search
 * on. CutAtPlaceholder works apart from this, on a command text alone.
 */
#include "script/WebPageAssociation.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/FileSystem.h"

namespace script {
namespace {

// An unset variable and an empty one look the same to the callers, which then use their fallback.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string HomeDirectory() {
  const std::string home = Variable("HOME");
  return home.empty() ? "/tmp" : home;
}

// Keeps absolute paths only, without trailing slashes: "/usr/share/::share:/" gives "/usr/share"
// and "/".
std::vector<std::string> SplitPathList(const std::string& list, const std::string& fallback) {
  const std::string text = list.empty() ? fallback : list;
  std::vector<std::string> parts;
  size_t start = 0;
  // Each round moves start past the separator, so after the last part it is size + 1 and the loop
  // ends.
  while (start <= text.size()) {
    size_t end = text.find(':', start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    while (part.size() > 1 && part.back() == '/') part.pop_back();
    if (!part.empty() && part[0] == '/') parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// A relative value is ignored in favour of the default below the home folder.
std::string DataHome() {
  const std::string value = Variable("XDG_DATA_HOME");
  return !value.empty() && value[0] == '/' ? value : HomeDirectory() + "/.local/share";
}

std::vector<std::string> DataDirectories() {
  // The user's own directory goes first, so its desktop entries hide the system ones of the same
  // id.
  std::vector<std::string> directories{DataHome()};
  for (const std::string& d : SplitPathList(Variable("XDG_DATA_DIRS"), "/usr/local/share:/usr/share")) {
    directories.push_back(d);
  }
  return directories;
}

// The value of key in [group] of a desktop-entry style file.
std::optional<std::string> ReadKey(const std::string& path, const std::string& group,
                                   const std::string& key) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    // getline leaves the carriage return of a CRLF file, which would spoil the group comparison
    // and the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inGroup = line == "[" + group + "]";
      continue;
    }
    if (!inGroup) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string name = line.substr(0, equals);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The whole name must match, so "Exec[de]" is not taken for "Exec"; the first match ends the
    // search.
    if (name != key) continue;
    size_t start = equals + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    return line.substr(start);
  }
  return std::nullopt;
}

std::optional<std::string> DesktopEntryExec(const std::string& desktopId) {
  for (const std::string& directory : DataDirectories()) {
    if (auto exec = ReadKey(directory + "/applications/" + desktopId, "Desktop Entry", "Exec")) {
      // An empty Exec counts as none, and the next directory is tried.
      if (!exec->empty()) return exec;
    }
  }
  return std::nullopt;
}

// mimeapps.list files from the most to the least specific place.
std::vector<std::string> MimeAppsLists() {
  std::vector<std::string> lists{platform::ConfigHome() + "/mimeapps.list"};
  for (const std::string& d : SplitPathList(Variable("XDG_CONFIG_DIRS"), "/etc/xdg")) {
    lists.push_back(d + "/mimeapps.list");
  }
  for (const std::string& d : DataDirectories()) {
    lists.push_back(d + "/applications/mimeapps.list");
    lists.push_back(d + "/applications/defaults.list");
  }
  return lists;
}

}  // namespace

std::optional<std::string> WebPageOpenCommand() {
  for (const std::string& list : MimeAppsLists()) {
    const std::optional<std::string> ids = ReadKey(list, "Default Applications", "text/html");
    if (!ids) continue;
    size_t start = 0;
    // Ids are tried in order: "a.desktop;b.desktop;" tries a.desktop, then b.desktop, and the
    // final semicolon adds nothing.
    while (start < ids->size()) {
      size_t end = ids->find(';', start);
      if (end == std::string::npos) end = ids->size();
      const std::string id = ids->substr(start, end - start);
      if (!id.empty()) {
        if (auto exec = DesktopEntryExec(id)) return exec;
      }
      start = end + 1;
    }
  }
  return std::nullopt;
}

std::string CutAtPlaceholder(const std::string& command) {
  static const char* const kCodes[] = {"%u", "%U", "%f", "%F"};
  // npos is the largest size_t, so std::min keeps the earliest match and stays at npos when no
  // code is found.
  size_t cut = std::string::npos;
  for (const char* code : kCodes) cut = std::min(cut, command.find(std::string("\"") + code + "\""));
  // The quoted form goes first so that its opening quote is cut too: for app "%u" the result is
  // "app " with the space kept, while a search for the bare code would leave a stray quote.
  if (cut == std::string::npos) {
    for (const char* code : kCodes) cut = std::min(cut, command.find(code));
  }
  return cut == std::string::npos ? command : command.substr(0, cut);
}

}  // namespace script
