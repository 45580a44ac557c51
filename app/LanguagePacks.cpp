/*
 * Finds the language packs in a folder, keeps one of them loaded and serves interface texts from
 * it. A scan maps each pack's own name to its path, a selection reads that file again and keeps
 * its entries, and lookups then use the loaded pack alone. No lock covers this shared state, so
 * scanning and selecting must be over before other threads ask for texts.
 */
#include "app/LanguagePacks.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "app/KeyValueFile.h"
#include "platform/CodePage.h"
#include "platform/UserLocale.h"

namespace app {
namespace {

std::map<std::string, std::string> g_languages;  // name -> pack file path
std::string g_currentName;
std::unique_ptr<KeyValueFile> g_currentPack;

}  // namespace

bool ScanLanguages(const std::string& folder) {
  g_languages.clear();
  if (folder.size() < 3) return false;
  std::string dir = folder;
  if (dir.back() != '/') dir += '/';

  // Directory order is unspecified here; name order makes "the later file wins" stable.
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".ini") == 0 &&
        entry.is_regular_file(ec)) {
      files.push_back(dir + name);
    }
  }
  std::sort(files.begin(), files.end());
  for (const std::string& path : files) {
    KeyValueFile pack(path);
    std::string languageName = pack.Value("languageName");
    if (!languageName.empty()) g_languages[languageName] = path;
  }
  return !g_languages.empty();
}

bool SelectLanguage(const std::string& name) {
  // The name already in use is not read again, even after a new scan.
  if (name == g_currentName) return true;
  auto it = g_languages.find(name);
  // An unknown name leaves the pack selected before in place.
  if (it == g_languages.end()) return false;
  g_currentPack = std::make_unique<KeyValueFile>(it->second);
  g_currentName = name;
  return true;
}

std::string GetText(const std::string& key) {
  return g_currentPack ? g_currentPack->Value(key) : std::string();
}

std::string TextOr(const std::string& key, const std::string& fallbackUtf8) {
  std::string text = GetText(key);
  // A key the pack holds with an empty value counts as lacking, too.
  return text.empty() ? platform::Utf8ToAnsi(fallbackUtf8) : text;
}

std::string FillIn(const std::string& text, const std::vector<std::string>& values) {
  std::string filled;
  for (size_t at = 0; at < text.size(); ++at) {
    // One digit is read, so "%12" is the first value followed by "2". A "%0", a lone "%" or a
    // number beyond the values is copied unchanged: with two values "%3" stays "%3".
    if (text[at] == '%' && at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') {
      const size_t index = static_cast<size_t>(text[at + 1] - '1');
      if (index < values.size()) {
        filled += values[index];
        ++at;
        continue;
      }
    }
    filled += text[at];
  }
  return filled;
}

std::string DefaultLanguageName() {
  // The names are converted because SelectLanguage compares them with pack names, which are held
  // in the code page.
  switch (platform::UserDefaultUILanguage()) {
    case 1028: case 3076: case 5124: return platform::Utf8ToAnsi("繁體中文");
    case 2052: case 4100: return platform::Utf8ToAnsi("简体中文");
    default: return "English";
  }
}

bool HasLanguages() { return !g_languages.empty(); }

std::vector<std::string> LanguageNames() {
  std::vector<std::string> names;
  for (const auto& [name, path] : g_languages) names.push_back(name);
  return names;
}
std::string CurrentLanguageName() { return g_currentName; }

void ResetLanguagesForTesting() {
  g_languages.clear();
  g_currentName.clear();
  g_currentPack.reset();
}

}  // namespace app
