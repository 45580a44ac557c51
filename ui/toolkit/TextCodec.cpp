/*
 * Converts text between the ANSI code page, UTF-16 and UTF-8 through the platform functions.
 * Conversions from 8-bit text skip them for plain ASCII, whose bytes mean the same in each
 * encoding.
 */
#include "ui/toolkit/TextCodec.h"

#include "platform/CodePage.h"

namespace toolkit {
namespace {

bool IsPlainAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

QString AnsiToQString(const std::string& ansi) {
  if (IsPlainAscii(ansi)) return QString::fromLatin1(ansi.data(), static_cast<int>(ansi.size()));
  const std::u16string wide = platform::AnsiToUtf16(ansi);
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

std::string QStringToAnsi(const QString& text) {
  // QString::size() counts UTF-16 units, not characters, so it is the right length for this copy.
  std::u16string wide(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
  return platform::Utf16ToAnsi(wide);
}

std::string Utf8ToAnsiText(const std::string& utf8) {
  return IsPlainAscii(utf8) ? utf8 : platform::Utf8ToAnsi(utf8);
}

std::string AnsiToUtf8Text(const std::string& ansi) {
  return IsPlainAscii(ansi) ? ansi : platform::AnsiToUtf8(ansi);
}

}  // namespace toolkit
