#pragma once
// The text algorithms behind the script library: trimming, prefixing, searching,
// unescaping, file-name filtering, URL encoding and the MD5 digest. Texts are bytes in
// the ANSI code page unless a function says otherwise.
#include <optional>
#include <string>

namespace script {

// Without blank, tab, line feed, vertical tab, form feed and carriage return at both ends.
std::string TrimText(const std::string& text);
// The text, with the prefix put in front unless the text already begins with it.
std::string EnsurePrefix(const std::string& text, const std::string& prefix);
// 1-based position of the last single-byte character equal to the needle's first byte.
std::optional<size_t> ReverseFindCharacter(const std::string& text, const std::string& needle);
// JSON-style backslash escapes decoded; \uXXXX becomes that UTF-16 unit in the code page.
std::string UnescapeUnicode(const std::string& text);
// Without the characters a file name cannot hold, trailing dots and surrounding space.
std::string FilterInvalidFileName(const std::string& text);
// The fifteen character entities scripts meet in pages, decoded one rule after the other.
std::string UnescapeXml(const std::string& text);
// Every byte with the high bit set as "%XX"; every other byte unchanged.
std::string PercentEncodeHighBytes(const std::string& bytes);
// The text converted to UTF-8, then percent-encoded as above.
std::string EncodeUrlUtf8(const std::string& text);
// MD5 of the bytes as 32 uppercase hexadecimal digits (empty if the digest is unavailable).
std::string Md5Hex(const std::string& bytes);

}  // namespace script
