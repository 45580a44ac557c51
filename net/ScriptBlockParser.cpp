/*
 * Turns the text of a scripts block into record fields and script entries by substring searches.
 * The folder, extension and roots are settled first, because an entry's file name and two
 * addresses are built from them at the moment it is appended. Later searches start at the closing
 * quote of an earlier value, and npos there means that nothing is left to read. Folder, extension
 * and script names are checked before they are stored, and a refused one is logged with its
 * control characters replaced.
 */
#include "net/ScriptBlockParser.h"

#include "app/Log.h"

namespace net {
namespace {

constexpr size_t npos = std::string::npos;

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsWhiteSpace(text[begin])) ++begin;
  while (end > begin && IsWhiteSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// An attribute found by its opening text ("name=\""): where the opening text starts,
// the value up to the next double quote (or the end of the block), and that quote's
// position (npos when the value ran to the end).
struct Attribute {
  size_t at = npos;
  std::string value;
  size_t closingQuote = npos;
  bool Found() const { return at != npos; }
};

// For a block starting with path="lib", at is 0, valueStart 6 and closingQuote 9, so the value is
// the three characters from 6. A from of npos, left by an earlier value without a closing quote,
// gives "not found". The opening text includes the equals sign and quote, so the search for root
// does not stop at root2.
Attribute FindAttribute(const std::string& block, const std::string& opening, size_t from) {
  Attribute attribute;
  if (from == npos || from > block.size()) return attribute;
  attribute.at = block.find(opening, from);
  if (attribute.at == npos) return attribute;
  size_t valueStart = attribute.at + opening.size();
  attribute.closingQuote = block.find('"', valueStart);
  attribute.value = block.substr(valueStart, attribute.closingQuote == npos ? npos
                                                                             : attribute.closingQuote - valueStart);
  return attribute;
}

// Trimming comes before the check, so a leading blank cannot hide a leading slash: " lib " becomes
// "lib/". A value that trims to nothing stays empty, because a separator added to it would make
// the absolute path "/".
std::string FolderFromFeed(const Attribute& path) {
  if (!path.Found()) return kDefaultScriptPath;
  std::string folder = Trim(path.value);
  if (!IsContainedFolder(folder)) {
    app::WriteLog("update feed: script folder \"" + LoggableText(folder) + "\" leaves the program folder; using \"" +
                  kDefaultScriptPath + "\"");
    return kDefaultScriptPath;
  }
  // Every folder gets its separator, so the catalogue and the scripts land inside it and
  // never beside it under a prefixed name.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// An attribute that is present but empty is kept, and script files then have no extension; only a
// missing or refused one gives the default.
std::string ExtensionFromFeed(const Attribute& ext) {
  if (!ext.Found()) return kDefaultScriptExtension;
  std::string extension = Trim(ext.value);
  if (!extension.empty() && !IsPlainFileName(extension)) {
    app::WriteLog("update feed: script extension \"" + LoggableText(extension) + "\" is not a plain file-name part; using \"" +
                  kDefaultScriptExtension + "\"");
    return kDefaultScriptExtension;
  }
  return extension;
}

}  // namespace

bool IsContainedFolder(const std::string& path) {
  if (!path.empty() && path.front() == '/') return false;
  size_t start = 0;
  // The <= lets an empty path, or one ending in a slash, yield a last empty part, which passes.
  // "a/../b" fails at its second part, while "a..b" passes because only a whole part of two dots
  // counts.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == npos ? npos : slash - start);
    if (part == "..") return false;
    for (char c : part) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    if (slash == npos) break;
    start = slash + 1;
  }
  return true;
}

std::string LoggableText(const std::string& text) {
  std::string loggable = text;
  for (char& c : loggable) {
    // The cast keeps bytes from 0x80 up, which are negative where char is signed, from counting as
    // control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return loggable;
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name.find("..") != npos) return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// Entries are appended without clearing the list, so a caller that reads again must empty it
// first, as ParseUpdateFeed does.
void ParseScriptBlock(const std::string& block, app::UpdateFeedRecord& record) {
  const Attribute path = FindAttribute(block, "path=\"", 0);
  const Attribute ext = FindAttribute(block, "ext=\"", 0);
  record.scriptPath = FolderFromFeed(path);
  record.scriptExtension = ExtensionFromFeed(ext);

  // Roots are looked for only behind ext, or behind path when ext is missing. A root that is not
  // found leaves the record's value as it was, whereas folder and extension are overwritten on
  // every call.
  size_t rootFrom = 0;
  if (ext.Found()) rootFrom = ext.closingQuote;
  else if (path.Found()) rootFrom = path.closingQuote;
  const Attribute root = FindAttribute(block, "root=\"", rootFrom);
  if (root.Found()) record.scriptRoot = Trim(root.value);
  const Attribute root2 = FindAttribute(block, "root2=\"", root.Found() ? root.closingQuote : rootFrom);
  if (root2.Found()) record.scriptSecondRoot = Trim(root2.value);

  size_t position = 0;
  while (true) {
    size_t element = block.find("<script", position);
    if (element == npos) return;
    const Attribute name = FindAttribute(block, "name=\"", element);
    if (!name.Found()) return;
    const Attribute desc = FindAttribute(block, "desc=\"", name.at);
    const Attribute ver = FindAttribute(block, "ver=\"", desc.Found() ? desc.at : name.closingQuote);
    // Without a version the element cannot be compared; searching again from an earlier
    // place would read the same element for ever.
    if (!ver.Found()) return;
    // This moves each round forward. An npos is acted on only at the end of the round, so an entry
    // whose version runs to the end of the block is still appended.
    position = ver.closingQuote;

    app::ScriptEntry entry;
    entry.name = name.value;
    entry.description = desc.Found() ? desc.value : name.value;
    entry.version = ver.value;
    if (!IsPlainFileName(entry.name)) {
      app::WriteLog("update feed: script \"" + LoggableText(entry.name) + "\" skipped: its name is not a plain file name");
    } else {
      entry.fileName = entry.name + record.scriptExtension;
      // Roots are joined as they stand, with no separator added: root "r/", name "a" and extension
      // ".txt" give "r/a.txt".
      entry.firstAddress = record.scriptRoot + entry.fileName;
      entry.secondAddress = record.scriptSecondRoot + entry.fileName;
      record.serverScripts.push_back(std::move(entry));
    }
    if (position == npos) return;
  }
}

}  // namespace net
