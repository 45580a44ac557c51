/*
 * Matches a Lua pattern against a subject by backtracking, and raises an error once the script's
 * time is up. Match walks the pattern item by item and returns the end of the match or null; for
 * captures and repetitions it calls helpers that call Match again for the rest of the pattern.
 * These share the capture list, level_ and depth_, which a failed branch must put back before
 * another is tried. Charge counts work across attempts and now and then reads the clock. After a
 * success PushCaptures hands the captures to Lua.
 */
#include "script/PatternMatcher.h"

#include <lauxlib.h>
#include <lua.h>

#include <cctype>
#include <cstring>

#include "script/ScriptLimits.h"

namespace script {
namespace {

constexpr char kEscape = '%';
// How deep patterns may nest (captures, optional items) before the match gives up, as
// the library does.
constexpr int kMaxDepth = 200;
// Both marks are negative, so neither can be mistaken for a capture's length.
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;
// Units of work between two readings of the clock: a unit is one step of the search or
// a character compared; reading the clock that rarely costs nothing worth measuring.
constexpr size_t kWorkPerCheck = 1u << 16;

// The ctype functions need values of an unsigned char; a plain char from 0x80 up could be
// negative.
unsigned char Byte(const char* p) { return static_cast<unsigned char>(*p); }

bool MatchClass(int c, int cl) {
  bool result;
  switch (std::tolower(cl)) {
    case 'a': result = std::isalpha(c); break;
    case 'c': result = std::iscntrl(c); break;
    case 'd': result = std::isdigit(c); break;
    case 'g': result = std::isgraph(c); break;
    case 'l': result = std::islower(c); break;
    case 'p': result = std::ispunct(c); break;
    case 's': result = std::isspace(c); break;
    case 'u': result = std::isupper(c); break;
    case 'w': result = std::isalnum(c); break;
    case 'x': result = std::isxdigit(c); break;
    case 'z': result = (c == 0); break;  // kept for old scripts
    default: return cl == c;
  }
  // An upper-case letter inverts its class: 'D' with '7' gives false. An escaped character that is
  // no class letter has already been compared as itself.
  return std::isupper(cl) ? !result : result;
}

}  // namespace

PatternMatcher::PatternMatcher(lua_State* L, const char* subject, size_t subjectLength, const char* pattern,
                               size_t patternLength)
    : L_(L), subject_(subject), subjectEnd_(subject + subjectLength), patternEnd_(pattern + patternLength) {
  Reset();
}

// Needed before each new start, since a successful match leaves its captures in place. work_ is
// left alone, so many short attempts still add up to a clock reading.
void PatternMatcher::Reset() {
  level_ = 0;
  depth_ = kMaxDepth;
}

void PatternMatcher::Charge(size_t units) {
  work_ += units;
  if (work_ < kWorkPerCheck) return;
  work_ = 0;
  if (ScriptLimits::TimeLeft(L_).count() == 0) ScriptLimits::RaiseTooLong(L_);
}

// Gives the place after one item, where a repetition sign may stand: for "[a-z]*" that is the '*'.
const char* PatternMatcher::ClassEnd(const char* p) {
  switch (*p++) {
    case kEscape:
      if (p == patternEnd_) luaL_error(L_, "malformed pattern (ends with '%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      // The body runs before the first test for ']', so "[]]" is a set holding ']'.
      do {  // up to the closing ']'; "%]" does not close
        if (p == patternEnd_) luaL_error(L_, "malformed pattern (missing ']')");
        if (*(p++) == kEscape && p < patternEnd_) p++;
      } while (*p != ']');
      return p + 1;
    default:
      return p;
  }
}

bool PatternMatcher::MatchBracketClass(int c, const char* p, const char* ec) {
  Charge(static_cast<size_t>(ec - p));
  bool found = true;
  if (*(p + 1) == '^') {
    found = false;
    p++;
  }
  while (++p < ec) {
    if (*p == kEscape) {
      p++;
      if (MatchClass(c, Byte(p))) return found;
    } else if (*(p + 1) == '-' && p + 2 < ec) {
      // Taken only with an end character before the bracket: in "[a-]" the '-' stands for itself.
      p += 2;
      if (Byte(p - 2) <= c && c <= Byte(p)) return found;
    } else if (Byte(p) == c) {
      return found;
    }
  }
  return !found;
}

bool PatternMatcher::SingleMatch(const char* s, const char* p, const char* ep) {
  // Even '.' fails at the end, which stops the loops in MaxExpand and MinExpand.
  if (s >= subjectEnd_) return false;
  const int c = Byte(s);
  switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, Byte(p + 1));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return Byte(p) == c;
  }
}

const char* PatternMatcher::MatchBalance(const char* s, const char* p) {
  if (p >= patternEnd_ - 1) luaL_error(L_, "malformed pattern (missing arguments to '%%b')");
  if (*s != *p) return nullptr;
  const char open = *p;
  const char close = *(p + 1);
  int depth = 1;
  while (++s < subjectEnd_) {
    Charge(1);
    // The closing character is tested first, so equal delimiters end at the next one. "%b()" on
    // "(a(b)c)d" counts 1, 2, 1, 0 and ends at offset 7.
    if (*s == close) {
      if (--depth == 0) return s + 1;
    } else if (*s == open) {
      depth++;
    }
  }
  return nullptr;
}

const char* PatternMatcher::MaxExpand(const char* s, const char* p, const char* ep) {
  ptrdiff_t count = 0;
  while (SingleMatch(s + count, p, ep)) {
    Charge(1);
    count++;
  }
  // Longest first, then one shorter at a time.
  for (; count >= 0; count--) {
    // For ".*b" on "abab" count starts at 4, where 'b' fails, and succeeds at 3.
    if (const char* end = Match(s + count, ep + 1)) return end;
  }
  return nullptr;
}

const char* PatternMatcher::MinExpand(const char* s, const char* p, const char* ep) {
  for (;;) {
    if (const char* end = Match(s, ep + 1)) return end;
    if (!SingleMatch(s, p, ep)) return nullptr;
    s++;
  }
}

const char* PatternMatcher::StartCapture(const char* s, const char* p, ptrdiff_t what) {
  if (level_ >= kMaxCaptures) luaL_error(L_, "too many captures");
  captures_[level_].init = s;
  captures_[level_].length = what;
  level_++;
  const char* end = Match(s, p);
  // Drops the capture again so that the caller's next alternative sees the list as it was.
  if (!end) level_--;
  return end;
}

int PatternMatcher::CaptureToClose() {
  // The innermost open capture closes first: in "((a)b)" the first ')' ends level 1, the second
  // level 0.
  for (int level = level_ - 1; level >= 0; level--) {
    if (captures_[level].length == kUnfinished) return level;
  }
  return luaL_error(L_, "invalid pattern capture");
}

const char* PatternMatcher::EndCapture(const char* s, const char* p) {
  const int l = CaptureToClose();
  captures_[l].length = s - captures_[l].init;
  const char* end = Match(s, p);
  if (!end) captures_[l].length = kUnfinished;
  return end;
}

int PatternMatcher::CheckCapture(int l) {
  l -= '1';
  if (l < 0 || l >= level_ || captures_[l].length == kUnfinished) {
    return luaL_error(L_, "invalid capture index %%%d", l + 1);
  }
  return l;
}

const char* PatternMatcher::MatchCapture(const char* s, int l) {
  l = CheckCapture(l);
  const size_t length = static_cast<size_t>(captures_[l].length);
  Charge(length / 64);
  // A position capture's -2 turns into a huge size_t, so the length test fails before memcmp.
  if (static_cast<size_t>(subjectEnd_ - s) >= length && std::memcmp(captures_[l].init, s, length) == 0) {
    return s + length;
  }
  return nullptr;
}

const char* PatternMatcher::Match(const char* s, const char* p) {
  // At most 200 calls may be nested, which keeps the use of the C++ stack bounded.
  if (depth_-- == 0) luaL_error(L_, "pattern too complex");
  // Items that need no backtracking loop here rather than nest deeper.
  for (;;) {
    Charge(1);
    if (p == patternEnd_) break;
    switch (*p) {
      case '(':
        // The nested call matches the rest of the pattern too, so its result is final for this
        // call.
        s = (*(p + 1) == ')') ? StartCapture(s, p + 2, kPosition) : StartCapture(s, p + 1, kUnfinished);
        break;
      case ')':
        s = EndCapture(s, p + 1);
        break;
      case '$':
        if (p + 1 != patternEnd_) goto single;  // a '$' inside the pattern is itself
        s = (s == subjectEnd_) ? s : nullptr;
        break;
      case kEscape:
        switch (*(p + 1)) {
          case 'b':
            s = MatchBalance(s, p + 2);
            if (s) {
              p += 4;
              continue;
            }
            break;
          case 'f': {
            p += 2;
            if (*p != '[') luaL_error(L_, "missing '[' after '%%f' in pattern");
            const char* ep = ClassEnd(p);
            // The subject's start and end count as zero bytes here. "%f[%a]" on "1ab" holds at
            // offset 1, where '1' is outside the set and 'a' inside, and consumes nothing.
            const char previous = (s == subject_) ? '\0' : *(s - 1);
            if (!MatchBracketClass(static_cast<unsigned char>(previous), p, ep - 1) &&
                MatchBracketClass(Byte(s), p, ep - 1)) {
              p = ep;
              continue;
            }
            s = nullptr;
            break;
          }
          case '0': case '1': case '2': case '3': case '4':
          case '5': case '6': case '7': case '8': case '9':
            s = MatchCapture(s, Byte(p + 1));
            if (s) {
              p += 2;
              continue;
            }
            break;
          default:
            goto single;
        }
        break;
      default:
      single: {
        const char* ep = ClassEnd(p);  // at the item's repetition sign, if any
        if (!SingleMatch(s, p, ep)) {
          if (*ep == '*' || *ep == '?' || *ep == '-') {  // may match nothing
            p = ep + 1;
            continue;
          }
          s = nullptr;
          break;
        }
        switch (*ep) {
          case '?':
            // Tried with the item first; without it the loop goes on, which costs no depth.
            if (const char* end = Match(s + 1, ep + 1)) {
              s = end;
            } else {
              p = ep + 1;
              continue;
            }
            break;
          case '+':
            // The first occurrence is already matched, so the run after it may be empty.
            s = MaxExpand(s + 1, p, ep);
            break;
          case '*':
            s = MaxExpand(s, p, ep);
            break;
          case '-':
            s = MinExpand(s, p, ep);
            break;
          default:
            s++;
            p = ep;
            continue;
        }
        break;
      }
    }
    break;
  }
  // Success and failure both leave through here, so depth_ stays balanced.
  depth_++;
  return s;
}

void PatternMatcher::PushCapture(int i, const char* s, const char* e) {
  if (i >= level_) {
    if (i != 0) luaL_error(L_, "invalid capture index %%%d", i + 1);
    lua_pushlstring(L_, s, static_cast<size_t>(e - s));
    return;
  }
  const ptrdiff_t length = captures_[i].length;
  if (length == kUnfinished) luaL_error(L_, "unfinished capture");
  if (length == kPosition) {
    lua_pushinteger(L_, static_cast<lua_Integer>(captures_[i].init - subject_) + 1);
  } else {
    lua_pushlstring(L_, captures_[i].init, static_cast<size_t>(length));
  }
}

int PatternMatcher::PushCaptures(const char* s, const char* e) {
  // With a null s and no captures nothing is pushed, as find needs.
  const int count = (level_ == 0 && s) ? 1 : level_;
  luaL_checkstack(L_, count, "too many captures");
  for (int i = 0; i < count; i++) PushCapture(i, s, e);
  return count;
}

}  // namespace script
