/*
 * Scans script.xml as plain text for name, desc and ver, in that order, with one search position
 * carried through the lookups. An entry whose attributes stand in another order is therefore not
 * read as written.
 */
#include "tools/tovanix-cli/ScriptCatalogueFile.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace cli {
namespace {

// The value behind marker, starting the search at from; npos in from when missing.
std::string Value(const std::string& text, const std::string& marker, size_t& from) {
  const size_t at = text.find(marker, from);
  if (at == std::string::npos) {
    from = std::string::npos;
    // An empty value is also returned for an empty attribute, so callers tell a missing one by the
    // position alone.
    return {};
  }
  const size_t start = at + marker.size();
  size_t end = text.find('"', start);
  if (end == std::string::npos) end = text.size();
  from = end;
  return text.substr(start, end - start);
}

}  // namespace

app::ScriptList ReadScriptCatalogue(const std::string& folder) {
  // A file that cannot be opened leaves the text empty, and the first lookup then ends the loop
  // with an empty list.
  std::ifstream in(folder + "script.xml", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();

  app::ScriptList list;
  size_t position = 0;
  for (;;) {
    app::ScriptEntry entry;
    entry.name = Value(text, "name=\"", position);
    if (position == std::string::npos) break;
    entry.description = Value(text, "desc=\"", position);
    if (position == std::string::npos) break;
    entry.version = Value(text, "ver=\"", position);
    if (position == std::string::npos) break;
    struct stat info;
    if (stat((folder + entry.name + ".txt").c_str(), &info) == 0) list.push_back(entry);
  }
  return list;
}

}  // namespace cli
