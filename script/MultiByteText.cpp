/*
 * Searches and replaces text in the current ANSI code page without splitting multibyte characters.
 * The public functions take the encoding from CurrentEncoding when called and step through the
 * text with CharacterLengthIn, which judges the character at an offset from its leading bytes.
 * Such steps are right only from a known character start, so searches walk from the beginning of
 * the text.
 */
#include "script/MultiByteText.h"

#include <algorithm>
#include <cctype>

#include "platform/CodePage.h"

namespace script {
namespace {

enum class Encoding { kSingleByte, kUtf8, kGbk, kGb18030, kBig5, kShiftJis, kKorean };

Encoding CurrentEncoding() {
  std::string name = platform::AnsiCodePageName();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (name == "UTF-8" || name == "UTF8") return Encoding::kUtf8;
  if (name == "GBK" || name == "CP936" || name == "GB2312" || name == "EUC-CN") return Encoding::kGbk;
  if (name == "GB18030") return Encoding::kGb18030;
  if (name == "BIG5" || name == "CP950" || name == "BIG5-HKSCS") return Encoding::kBig5;
  if (name == "SHIFT_JIS" || name == "CP932" || name == "SJIS") return Encoding::kShiftJis;
  if (name == "CP949" || name == "EUC-KR" || name == "UHC") return Encoding::kKorean;
  // A name not listed is walked byte by byte.
  return Encoding::kSingleByte;
}

size_t CharacterLengthIn(Encoding encoding, const std::string& text, size_t offset) {
  // The offset must lie inside the text, since the first byte is read unchecked; the callers test
  // that first.
  const size_t left = text.size() - offset;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[offset + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80 || left < 2) return 1;
  switch (encoding) {
    case Encoding::kUtf8: {
      // E4 B8 AD gives 3; a stray continuation byte, a cut-off sequence or a wrong follower gives
      // 1, so the walk goes on at the next byte.
      size_t length = 1;
      if ((lead & 0xE0) == 0xC0) length = 2;
      else if ((lead & 0xF0) == 0xE0) length = 3;
      else if ((lead & 0xF8) == 0xF0) length = 4;
      if (length > left) return 1;
      for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 1;
      }
      return length;
    }
    case Encoding::kGb18030:
      // A digit as second byte marks the four-byte form: 81 30 81 30 gives 4. Other second bytes
      // fall through to the two-byte rule.
      if (lead >= 0x81 && lead <= 0xFE && byte(1) >= 0x30 && byte(1) <= 0x39) {
        return left >= 4 ? 4 : 1;
      }
      [[fallthrough]];
    case Encoding::kGbk:
    case Encoding::kBig5:
    case Encoding::kKorean:
      return lead >= 0x81 && lead <= 0xFE ? 2 : 1;
    case Encoding::kShiftJis:
      return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
    case Encoding::kSingleByte:
      return 1;
  }
  return 1;
}

}  // namespace

size_t CharacterLength(const std::string& text, size_t offset) {
  if (offset >= text.size()) return 1;
  return CharacterLengthIn(CurrentEncoding(), text, offset);
}

size_t FindOnCharacterBoundary(const std::string& text, const std::string& needle, size_t from) {
  if (needle.empty()) return from <= text.size() ? from : std::string::npos;
  const Encoding encoding = CurrentEncoding();
  // from may lie inside a character: in GBK, with 81 5C 61 and from 1, the walk reaches 2 and
  // starts comparing there.
  size_t i = 0;
  while (i < from && i < text.size()) i += CharacterLengthIn(encoding, text, i);
  for (; i + needle.size() <= text.size(); i += CharacterLengthIn(encoding, text, i)) {
    if (text.compare(i, needle.size(), needle) == 0) return i;
  }
  return std::string::npos;
}

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  // An empty from would match without advancing and never end.
  if (from.empty()) return text;
  const Encoding encoding = CurrentEncoding();
  std::string result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, from.size(), from) == 0) {
      result += to;
      i += from.size();
      continue;
    }
    const size_t length = std::min(CharacterLengthIn(encoding, text, i), text.size() - i);
    result.append(text, i, length);
    i += length;
  }
  return result;
}

}  // namespace script
