#pragma once
// What the program's arguments ask for. "delete PATH" (the word in any letter case) asks
// for a file to be deleted in the background: the installer's way to remove a file that
// a running copy still held. Any other arguments name files and folders to import.
#include <string>
#include <vector>

namespace app {

// arguments: the program's arguments without the program name. For "delete PATH" starts
// a detached thread that deletes PATH when it is a regular file (never a folder, and a
// link only names itself, so never its target), trying again once a second while the
// deletion fails and the file is still there. Returns whether the thread was started;
// it never holds up the program's end.
bool StartDeleteOnRequest(const std::vector<std::string>& arguments);

// Every non-empty argument as an absolute path, unless the first one is "delete".
std::vector<std::string> CommandLineImportPaths(const std::vector<std::string>& arguments);

}  // namespace app
