/*
 * Converts text between charsets through iconv. ConvertCharset does the work: it feeds bytes to
 * the converter, and where that stops at a character it cannot take, it writes a question mark,
 * steps over the character and goes on. The ANSI conversions ask AnsiCodePageName for the charset
 * at each call, and UTF-16 text travels as little-endian bytes that ToU16 and FromU16 unpack and
 * pack. The chosen code page is shared state: a test override, guarded by a mutex, wins over the
 * value taken from the environment.
 */
#include "platform/CodePage.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

std::mutex g_codePageMutex;
std::string g_testOverride;

std::string EnvironmentCodePage() {
  if (const char* forced = std::getenv(kCodePageVariable); forced && *forced) return forced;
  // Query the charset of the user's locale without disturbing the process locale.
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  std::string name;
  if (loc != static_cast<locale_t>(0)) {
    name = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
  }
  if (name.empty() || name == "ANSI_X3.4-1968" || name == "ASCII") return "UTF-8";
  return name;
}

// Length of the bad UTF-8 sequence at p: a lead byte and the continuation bytes that
// really follow it, so a character cut short costs itself and nothing after it. A byte
// that starts no character is bad alone.
size_t BadUtf8Length(const unsigned char* p, size_t left) {
  // C0, C1 and F5 to FF never start valid UTF-8, and a continuation byte cannot start a character,
  // so these keep the length 1. For E2 82 41 the lead declares 3, the loop takes 82 and stops at
  // 41, and the result is 2: the letter A survives.
  size_t declared = 1;
  if (p[0] >= 0xC2 && p[0] <= 0xDF) declared = 2;
  else if (p[0] >= 0xE0 && p[0] <= 0xEF) declared = 3;
  else if (p[0] >= 0xF0 && p[0] <= 0xF4) declared = 4;
  size_t n = 1;
  while (n < declared && n < left && (p[n] & 0xC0) == 0x80) ++n;
  return n;
}

// Length of the character that starts at p in the given charset, for skipping an
// unconvertible one. Unknown multibyte charsets advance one byte.
size_t CharacterLength(const std::string& charset, const unsigned char* p, size_t left) {
  // A high surrogate is D800 to DBFF, so its high byte masked with FC is D8; that byte comes
  // second in little-endian and first in big-endian.
  if (charset == "UTF-16LE" && left >= 4 && (p[1] & 0xFC) == 0xD8) return 4;  // surrogate pair
  if (charset == "UTF-16BE" && left >= 4 && (p[0] & 0xFC) == 0xD8) return 4;
  if (charset == "UTF-16LE" || charset == "UTF-16BE" || charset == "UTF-16") {
    return left >= 2 ? 2 : left;
  }
  if (charset == "UTF-8") return BadUtf8Length(p, left);
  if ((charset == "GBK" || charset == "GB18030" || charset == "BIG5" || charset == "CP936" ||
       charset == "CP950") && p[0] >= 0x81 && left >= 2) {
    return 2;
  }
  return 1;
}

}  // namespace

std::string AnsiCodePageName() {
  std::lock_guard<std::mutex> lock(g_codePageMutex);
  if (!g_testOverride.empty()) return g_testOverride;
  // Read once, on the first call without an override; later changes to the environment have no
  // effect. A copy is returned because the override may change once the lock is released.
  static const std::string fromEnvironment = EnvironmentCodePage();
  return fromEnvironment;
}

void SetAnsiCodePageForTesting(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_codePageMutex);
  g_testOverride = name;
}

std::string CodePageNameForNumber(int codePage) {
  switch (codePage) {
    case 0: case 1: case 3: return AnsiCodePageName();
    case 65001: return "UTF-8";
    case 65000: return "UTF-7";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 936: return "GBK";
    case 54936: return "GB18030";
    case 950: return "BIG5";
    case 932: return "SHIFT_JIS";
    case 949: return "CP949";
    case 437: return "CP437";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    default:
      if (codePage >= 1250 && codePage <= 1258) return "CP" + std::to_string(codePage);
      return {};
  }
}

bool ConvertCharset(const std::string& bytes, const std::string& from, const std::string& to,
                    std::string& out) {
  out.clear();
  // UTF-8 to UTF-8 still goes through the converter, which finds the broken sequences.
  if (from == to && from != "UTF-8") {
    out = bytes;
    return true;
  }
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string replacement = "?";
  // The question mark must be in the target's own encoding: for UTF-16LE it is the bytes 3F 00,
  // and a lone 3F would shift the units after it by one byte. If this conversion fails, the plain
  // ASCII byte stays.
  if (to != "UTF-8" && to != "ASCII") {
    iconv_t rd = iconv_open(to.c_str(), "ASCII");
    if (rd != reinterpret_cast<iconv_t>(-1)) {
      char q = '?';
      char* in = &q;
      size_t inLeft = 1;
      char buffer[8];
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      if (iconv(rd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
        replacement.assign(buffer, outPtr - buffer);
      }
      iconv_close(rd);
    }
  }
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    if (rc != static_cast<size_t>(-1)) break;
    // The output buffer is full, but iconv has moved in and inLeft past what it converted, so the
    // next round goes on from there with the buffer emptied.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: an unconvertible or truncated character becomes "?".
    out += replacement;
    // iconv leaves in at the start of the character it could not convert. The length is between 1
    // and inLeft, so the loop advances and inLeft cannot wrap below zero.
    size_t skip = CharacterLength(from, reinterpret_cast<unsigned char*>(in), inLeft);
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Flush any shift state.
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, outPtr - buffer);
  iconv_close(cd);
  return true;
}

namespace {

std::string Convert(const std::string& bytes, const std::string& from, const std::string& to) {
  std::string out;
  // An unsupported pair gives the input back unchanged, so callers get no error.
  if (!ConvertCharset(bytes, from, to, out)) return bytes;
  return out;
}

std::u16string ToU16(const std::string& le) {
  std::u16string s(le.size() / 2, u'\0');
  for (size_t i = 0; i < s.size(); ++i) {
    // The casts to unsigned char keep a byte of 80 or more from being sign-extended into the other
    // half.
    s[i] = static_cast<char16_t>(static_cast<unsigned char>(le[2 * i]) |
                                 (static_cast<unsigned char>(le[2 * i + 1]) << 8));
  }
  return s;
}

std::string FromU16(const std::u16string& s) {
  std::string le(s.size() * 2, '\0');
  for (size_t i = 0; i < s.size(); ++i) {
    le[2 * i] = static_cast<char>(s[i] & 0xFF);
    le[2 * i + 1] = static_cast<char>(s[i] >> 8);
  }
  return le;
}

}  // namespace

std::string AnsiToUtf8(const std::string& ansi) { return Convert(ansi, AnsiCodePageName(), "UTF-8"); }
std::string Utf8ToAnsi(const std::string& utf8) { return Convert(utf8, "UTF-8", AnsiCodePageName()); }
std::u16string AnsiToUtf16(const std::string& ansi) {
  return ToU16(Convert(ansi, AnsiCodePageName(), "UTF-16LE"));
}
std::string Utf16ToAnsi(const std::u16string& utf16) {
  return Convert(FromU16(utf16), "UTF-16LE", AnsiCodePageName());
}
std::u16string Utf8ToUtf16(const std::string& utf8) { return ToU16(Convert(utf8, "UTF-8", "UTF-16LE")); }
std::string Utf16ToUtf8(const std::u16string& utf16) { return Convert(FromU16(utf16), "UTF-16LE", "UTF-8"); }

}  // namespace platform
