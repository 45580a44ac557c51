#include "script/ScriptCatalogue.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "app/APPCONFIG.h"
#include "app/Log.h"
#include "net/ScriptBlockParser.h"
#include "platform/ReplaceFile.h"

namespace script {
namespace {

constexpr size_t npos = std::string::npos;

// The value behind the opening text, up to the next double quote or the end of the text.
// "end" becomes that quote's position (npos when the value ran to the end).
std::string ValueAfter(const std::string& text, size_t at, size_t openingSize, size_t& end) {
  const size_t start = at + openingSize;
  end = text.find('"', start);
  return text.substr(start, end == npos ? npos : end - start);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::string DataDirectory() {
  app::APPCONFIG& settings = app::Settings();
  std::lock_guard<std::mutex> lock(settings.lock);
  return settings.dataDirectory;
}

}  // namespace

app::ScriptList ParseCatalogue(const std::string& text, const std::string& directory) {
  static const std::string kName = "name=\"", kDesc = "desc=\"", kVer = "ver=\"";
  app::ScriptList list;
  size_t name = text.find(kName);
  while (name != npos) {
    app::ScriptEntry entry;
    size_t nameEnd, descEnd, verEnd;
    entry.name = ValueAfter(text, name, kName.size(), nameEnd);
    // An entry's desc and ver belong to it only when they come before the next entry's
    // name; a line without them ends the reading instead of borrowing the next line's.
    const size_t nextName = nameEnd == npos ? npos : text.find(kName, nameEnd);
    size_t desc = nameEnd == npos ? npos : text.find(kDesc, nameEnd);
    if (desc == npos || desc > nextName) break;
    entry.description = ValueAfter(text, desc, kDesc.size(), descEnd);
    size_t ver = descEnd == npos ? npos : text.find(kVer, descEnd);
    if (ver == npos || ver > nextName) break;
    entry.version = ValueAfter(text, ver, kVer.size(), verEnd);
    if (FileExists(directory + entry.name + ".txt")) list.push_back(std::move(entry));
    name = verEnd == npos ? npos : text.find(kName, verEnd);
  }
  return list;
}

void ReadCatalogue() {
  const std::string directory = DataDirectory();
  std::ifstream in(directory + kCatalogueFileName, std::ios::binary);
  const std::string text = in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();

  app::APPCONFIG& settings = app::Settings();
  std::lock_guard<std::mutex> lock(settings.lock);
  settings.scripts = ParseCatalogue(text, directory);
}

std::string FormatCatalogue(const app::ScriptList& list, std::vector<std::string>& leftOut) {
  std::string text;
  for (const app::ScriptEntry& entry : list) {
    if ((entry.name + entry.description + entry.version).find('"') != npos) {
      leftOut.push_back(entry.name);
      continue;
    }
    text += "<script name=\"" + entry.name + "\" desc=\"" + entry.description + "\" ver=\"" + entry.version +
            "\"/>\n";
  }
  return text;
}

bool WriteCatalogue() {
  std::string text;
  std::string directory;
  std::vector<std::string> leftOut;
  {
    app::APPCONFIG& settings = app::Settings();
    std::lock_guard<std::mutex> lock(settings.lock);
    text = FormatCatalogue(settings.scripts, leftOut);
    directory = settings.dataDirectory;
  }
  for (const std::string& name : leftOut) {
    app::WriteLog("script catalogue: \"" + net::LoggableText(name) + "\" not stored: the line format cannot hold a double quote");
  }
  return platform::ReplaceFile(directory + kCatalogueFileName, text);
}

}  // namespace script
