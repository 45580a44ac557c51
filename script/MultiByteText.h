#pragma once
// Walking a text by characters of the ANSI code page, so that a byte inside a
// double-byte character (a GBK trail byte can be "\\" or "|") is never taken for an
// ASCII character of its own.
#include <string>

namespace script {

// Length in bytes of the character that starts at offset (1 for single-byte characters,
// invalid sequences and code pages without multibyte characters; never past the end).
size_t CharacterLength(const std::string& text, size_t offset);

// First occurrence of needle that starts on a character boundary, at or after from.
size_t FindOnCharacterBoundary(const std::string& text, const std::string& needle, size_t from = 0);

// Every non-overlapping occurrence, from left to right, replaced.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);

}  // namespace script
