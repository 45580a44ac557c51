#pragma once
// The program the desktop associates with web pages: the default application for
// text/html, found through the freedesktop.org mimeapps.list files and desktop entries.
#include <optional>
#include <string>

namespace script {

// The Exec line of the default text/html application's desktop entry, as written there.
std::optional<std::string> WebPageOpenCommand();

// The command cut at its first file or address placeholder ("%u", "%U", "%f", "%F", a
// quoted one first), dropping everything behind it; whole when it has none.
std::string CutAtPlaceholder(const std::string& command);

}  // namespace script
