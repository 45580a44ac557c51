#pragma once
// Reads the scripts block of the update feed: the list's folder, file extension and the
// two roots, and one entry per script element. Attributes are found by plain text search
// and each value runs to the next double quote; nothing is XML-decoded.
#include <string>

#include "app/UpdateFeedRecord.h"

namespace net {

// The folder every script and the catalogue live in when the block names none, or names
// one that would lead outside the program folder.
inline constexpr const char* kDefaultScriptPath = "./";
inline constexpr const char* kDefaultScriptExtension = ".txt";

// Fills the record's script folder, extension and (when named) roots, and appends the
// block's scripts to its server entries. Elements must give their attributes in the order
// name, desc, ver: a missing desc is the name, and a missing ver with no later ver in the
// block ends the reading. Scripts whose name could not be a plain file name are skipped,
// and a folder or extension that could leave the program folder is replaced by the
// default; each of these leaves a log line.
void ParseScriptBlock(const std::string& block, app::UpdateFeedRecord& record);

// A relative folder without ".." parts (empty allowed: the program folder itself).
bool IsContainedFolder(const std::string& path);
// One file-name component: not empty, no "/" or "\\", no "..", no control characters.
bool IsPlainFileName(const std::string& name);

// Feed text for a log line: control characters become "?", so a value cannot start a
// line of its own in the log.
std::string LoggableText(const std::string& text);

}  // namespace net
