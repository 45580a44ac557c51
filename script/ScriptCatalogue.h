#pragma once
// The script catalogue file: script directory + "script.xml", one line
// <script name="…" desc="…" ver="…"/> per entry of the settings' script list, in order.
// Values are stored as they are; a value holding a double quote cannot be stored.
#include <string>
#include <vector>

#include "app/ScriptEntry.h"

namespace script {

inline constexpr const char* kCatalogueFileName = "script.xml";

// Reads entries by plain text search, attributes in the order name, desc, ver. An entry
// without its own desc or ver (none before the next name) ends the reading; an entry
// whose file directory + name + ".txt" is missing is dropped.
app::ScriptList ParseCatalogue(const std::string& text, const std::string& directory);

// Replaces the settings' script list from the catalogue in the settings' data directory.
// A missing file leaves the list empty.
void ReadCatalogue();

// The catalogue text of a list. Entries with a double quote in a value are left out and
// their names collected.
std::string FormatCatalogue(const app::ScriptList& list, std::vector<std::string>& leftOut);

// Formats the settings' script list under the settings lock and replaces the catalogue
// file in the data directory; each entry left out gets a log line. False when the file
// could not be written (no message).
bool WriteCatalogue();

}  // namespace script
