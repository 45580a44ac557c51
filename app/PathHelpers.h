#pragma once
// Shared path helpers. "/" is the separator; a "\\" is an ordinary file-name character.
#include <string>

namespace app {

// Folder of the running program, ending with "/"; computed once.
std::string ProgramDirectory();
// Tests give the process a program folder of their own (must end with "/"; empty: back
// to the real one).
void SetProgramDirectoryForTesting(const std::string& directory);

// Creates an empty unique file "<temp dir><prefix>XXXXXX.tmp" and returns its path.
std::string TempFileName(const std::string& prefix);

// One trailing "/" removed, then cut after the last "/" (ends with "/"); a path without
// "/" comes back unchanged.
std::string DirectoryPart(const std::string& path);
// The text after the last "/" (empty when the path ends with "/"); unchanged without "/".
std::string FileNamePart(const std::string& path);
// The text after the last "/" up to the last "."; to the end for an existing folder, a
// path that cannot be queried, or a name without "."; unchanged without "/".
std::string BaseName(const std::string& path);

}  // namespace app
