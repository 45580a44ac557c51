/*
 * Transforms text for scripts without keeping state between calls. TrimText, ReverseFindCharacter
 * and UnescapeUnicode step forward with CharacterLength, because the second byte of a double-byte
 * character can equal an ASCII character such as a backslash. FilterInvalidFileName avoids the
 * same problem by working in UTF-16, and EncodeUrlUtf8 converts first and leaves the escaping to
 * PercentEncodeHighBytes.
 */
#include "script/ScriptText.h"

#include <openssl/evp.h>

#include <array>
#include <utility>

#include "platform/CodePage.h"
#include "script/MultiByteText.h"

namespace script {
namespace {

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The wide white-space class of the Windows runtime (C1_SPACE).
bool IsWideSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string TrimText(const std::string& text) {
  // begin marks the first character that is not a space, and end the place after the last one: "
  // ab " gives 2 and 4. If begin is still unset after the loop, the text was empty or all space.
  size_t begin = std::string::npos;
  size_t end = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = CharacterLength(text, i);
    if (length > 1 || !IsAsciiSpace(text[i])) {
      if (begin == std::string::npos) begin = i;
      end = i + length;
    }
    i += length;
  }
  if (begin == std::string::npos) return {};
  return text.substr(begin, end - begin);
}

std::string EnsurePrefix(const std::string& text, const std::string& prefix) {
  if (prefix.empty() || FindOnCharacterBoundary(text, prefix) == 0) return text;
  return prefix + text;
}

// Scans forward and remembers the latest hit, since reading backward could not reliably tell a
// trail byte from a character of its own. "a/b/c" with "/" sets 2, then 4.
std::optional<size_t> ReverseFindCharacter(const std::string& text, const std::string& needle) {
  if (needle.empty()) return std::nullopt;
  std::optional<size_t> last;
  for (size_t i = 0; i < text.size();) {
    const size_t length = CharacterLength(text, i);
    if (length == 1 && text[i] == needle[0]) last = i + 1;
    i += length;
  }
  return last;
}

std::string UnescapeUnicode(const std::string& text) {
  std::string result;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\') {
      // A double-byte character is copied whole: its trail byte may look like "\\".
      const size_t length = CharacterLength(text, i);
      result.append(text, i, length);
      i += length;
      continue;
    }
    // A backslash at the very end yields a NUL here, falls to the default case and is kept.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (next) {
      case '"': case '/': case '\\': case 'b': case 'f': case 'n': case 'r': case 't':
        result += next;
        i += 2;
        continue;
      case 'u': {
        unsigned unit = 0;
        for (size_t k = 0; k < 4; ++k) {
          const int digit = i + 2 + k < text.size() ? HexValue(text[i + 2 + k]) : -1;
          if (digit < 0) return result;  // a broken escape ends the text
          // The digits 0041 run through 0, 0, 4 and 65, which is "A".
          unit = unit * 16 + static_cast<unsigned>(digit);
        }
        // A zero unit adds nothing, so the result gains no NUL byte; the six bytes of the escape
        // are skipped either way.
        if (unit != 0) result += platform::Utf16ToAnsi(std::u16string(1, static_cast<char16_t>(unit)));
        i += 6;
        continue;
      }
      default:
        // Just the backslash is consumed, so that the next turn reads what follows as a whole
        // character, which may be a double-byte one.
        result += '\\';
        ++i;
        continue;
    }
  }
  return result;
}

std::string FilterInvalidFileName(const std::string& text) {
  if (text.empty()) return {};
  std::u16string wide = platform::AnsiToUtf16(text);
  static constexpr char16_t kRemoved[] = {u'\r', u'\n', u'\t', u'\\', u'/', u':',
                                          u'*',  u'?',  u'"',  u'<',  u'>', u'|'};
  for (char16_t removed : kRemoved) std::erase(wide, removed);
  while (!wide.empty() && wide.back() == u'.') wide.pop_back();
  while (!wide.empty() && IsWideSpace(wide.back())) wide.pop_back();
  size_t start = 0;
  while (start < wide.size() && IsWideSpace(wide[start])) ++start;
  // start equals the length when nothing is left; substr then gives an empty string.
  return platform::Utf16ToAnsi(wide.substr(start));
}

std::string UnescapeXml(const std::string& text) {
  static const std::array<std::pair<const char*, const char*>, 15> kEntities = {{
      {"&amp;", "&"},   {"&lt;", "<"},    {"&gt;", ">"},   {"&quot;", "\""}, {"&apos;", "'"},
      {"&nbsp;", " "},  {"&copy;", " "},  {"&reg;", " "},  {"&#47;", "/"},   {"&#60;", "<"},
      {"&#62;", ">"},   {"&#38;", "&"},   {"&#039;", "'"}, {"&#39;", "'"},   {"&#x3D;", "="},
  }};
  std::string result = text;
  // The order of the table shows in the result: "&amp;lt;" becomes "&lt;" by the first rule and
  // "<" by the second, while "&#38;lt;" ends as "&lt;", because its rule comes after the one for
  // "&lt;".
  for (const auto& [entity, replacement] : kEntities) result = ReplaceAll(result, entity, replacement);
  return result;
}

std::string PercentEncodeHighBytes(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(bytes.size());
  for (char c : bytes) {
    // As a signed char, a high byte would be negative and pass the test below as ASCII. 0xE9
    // becomes "%E9", and a "%" already in the text stays as it is.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      result += c;
    } else {
      result += '%';
      result += kHex[byte >> 4];
      result += kHex[byte & 0x0F];
    }
  }
  return result;
}

std::string EncodeUrlUtf8(const std::string& text) {
  return PercentEncodeHighBytes(platform::AnsiToUtf8(text));
}

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result;
  for (unsigned int i = 0; i < length; ++i) {
    // The high half comes first, so 0x0A is written as "0A".
    result += kHex[digest[i] >> 4];
    result += kHex[digest[i] & 0x0F];
  }
  return result;
}

}  // namespace script
