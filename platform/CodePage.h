#pragma once
// Text conversions between the "ANSI code page" (the locale's charset), UTF-8 and UTF-16.
// A character that cannot be represented in the target becomes "?".
#include <string>

namespace platform {

// Environment variable that overrides the locale's charset, e.g. TOVANIX_CODEPAGE=GBK.
inline constexpr const char* kCodePageVariable = "TOVANIX_CODEPAGE";

// The iconv name of the ANSI code page: the override, else the locale's charset.
// A plain-ASCII ("C") locale counts as UTF-8, so the program's own texts survive.
std::string AnsiCodePageName();
// Tests switch the code page at run time (empty text: back to the environment's choice).
void SetAnsiCodePageForTesting(const std::string& name);

// iconv name for a Windows code page number; 0 (CP_ACP) and 1 (CP_OEMCP) are the ANSI page.
// Empty for a number we do not know.
std::string CodePageNameForNumber(int codePage);

// Converts between two iconv charsets. Returns false only when the pair is unsupported.
bool ConvertCharset(const std::string& bytes, const std::string& from, const std::string& to,
                    std::string& out);

std::string AnsiToUtf8(const std::string& ansi);
std::string Utf8ToAnsi(const std::string& utf8);
std::u16string AnsiToUtf16(const std::string& ansi);
std::string Utf16ToAnsi(const std::u16string& utf16);
std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);

}  // namespace platform
