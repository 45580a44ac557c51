/*
 * Implements find, match, gmatch and gsub for Lua strings on top of PatternMatcher. The functions
 * check their Lua arguments, move a start position through the subject and ask the matcher at that
 * position for the end of a match, resetting it before each try. Captures then go onto the Lua
 * stack from the matcher, or into gsub's buffer through AppendReplacement. A gmatch iteration
 * keeps its place in a userdata between steps, while the matcher itself is built anew for each
 * step. InstallBoundedPatterns puts the functions into the string table.
 */
#include "script/BoundedPatterns.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cctype>
#include <cstring>

#include "script/PatternMatcher.h"

// Nothing here may own a resource: pattern errors, the deadline and errors in a gsub
// replacement function leave these functions by a long jump.
namespace script {
namespace {

constexpr char kSpecials[] = "^$*+?.([%-";

// A position from the argument: negative counts from the end; 0 when before the start.
lua_Integer RelativePosition(lua_Integer position, size_t length) {
  if (position >= 0) return position;
  // Negating as unsigned keeps the smallest lua_Integer from overflowing. With length 5, -1 gives
  // 5, -5 gives 1 and -6 gives 0.
  if (0u - static_cast<size_t>(position) > length) return 0;
  return static_cast<lua_Integer>(length) + position + 1;
}

// True when the pattern has no special character (embedded zeros included).
bool HasNoSpecials(const char* p, size_t length) {
  size_t upto = 0;
  // strpbrk stops at a zero byte, so the loop searches one zero-terminated piece after another:
  // for "a\0%d" the second round starts at offset 2 and finds '%'.
  do {
    if (std::strpbrk(p + upto, kSpecials)) return false;
    upto += std::strlen(p + upto) + 1;
  } while (upto <= length);
  return true;
}

const char* FindPlain(const char* subject, size_t subjectLength, const char* text, size_t textLength) {
  if (textLength == 0) return subject;
  if (textLength > subjectLength) return nullptr;
  const char* last = subject + (subjectLength - textLength);
  for (const char* at = subject; at <= last; at++) {
    at = static_cast<const char*>(std::memchr(at, *text, static_cast<size_t>(last - at) + 1));
    if (!at) return nullptr;
    if (std::memcmp(at + 1, text + 1, textLength - 1) == 0) return at;
  }
  return nullptr;
}

int FindOrMatch(lua_State* L, bool find) {
  size_t subjectLength = 0;
  size_t patternLength = 0;
  const char* subject = luaL_checklstring(L, 1, &subjectLength);
  const char* pattern = luaL_checklstring(L, 2, &patternLength);
  lua_Integer init = RelativePosition(luaL_optinteger(L, 3, 1), subjectLength);
  // One past the end is still a valid start, where an empty match can succeed: for length 3, 4 is
  // searched and 5 gives nil.
  if (init < 1) {
    init = 1;
  } else if (init > static_cast<lua_Integer>(subjectLength) + 1) {
    lua_pushnil(L);
    return 1;
  }
  if (find && (lua_toboolean(L, 4) || HasNoSpecials(pattern, patternLength))) {
    const char* at = FindPlain(subject + init - 1, subjectLength - static_cast<size_t>(init) + 1, pattern,
                               patternLength);
    if (at) {
      lua_pushinteger(L, (at - subject) + 1);
      lua_pushinteger(L, static_cast<lua_Integer>((at - subject) + patternLength));
      return 2;
    }
    lua_pushnil(L);
    return 1;
  }
  const bool anchored = (*pattern == '^');
  if (anchored) {
    pattern++;
    patternLength--;
  }
  PatternMatcher matcher(L, subject, subjectLength, pattern, patternLength);
  const char* start = subject + init - 1;
  // The subject's end is tried too, so an empty pattern can match there; an anchored pattern gets
  // one try.
  do {
    matcher.Reset();
    if (const char* end = matcher.Match(start, pattern)) {
      if (!find) return matcher.PushCaptures(start, end);
      // Offsets 2 to 5, end excluded, become the Lua positions 3 and 5, both included.
      lua_pushinteger(L, (start - subject) + 1);
      lua_pushinteger(L, end - subject);
      // Null bounds keep the whole match from being pushed when the pattern has no captures, as
      // the two positions already describe it.
      return matcher.PushCaptures(nullptr, nullptr) + 2;
    }
  } while (start++ < matcher.SubjectEnd() && !anchored);
  lua_pushnil(L);
  return 1;
}

// Where a gmatch iteration goes on: offsets into the subject, which the iterator's first
// upvalue keeps alive.
struct GmatchPosition {
  size_t next;
  ptrdiff_t lastMatchEnd;  // -1 before the first match
};

int GmatchStep(lua_State* L) {
  size_t subjectLength = 0;
  size_t patternLength = 0;
  const char* subject = lua_tolstring(L, lua_upvalueindex(1), &subjectLength);
  const char* pattern = lua_tolstring(L, lua_upvalueindex(2), &patternLength);
  auto* position = static_cast<GmatchPosition*>(lua_touserdata(L, lua_upvalueindex(3)));
  // A leading '^' is not stripped here as in FindOrMatch, so the matcher takes it as a literal
  // character.
  PatternMatcher matcher(L, subject, subjectLength, pattern, patternLength);
  for (const char* start = subject + position->next; start <= matcher.SubjectEnd(); start++) {
    matcher.Reset();
    const char* end = matcher.Match(start, pattern);
    // An empty match right where the last one ended is no new match.
    if (end && end - subject != position->lastMatchEnd) {
      // For "%a*" on "ab c" the first match ends at 2; the empty match at 2 is then skipped and
      // the next result is "c".
      position->next = static_cast<size_t>(end - subject);
      position->lastMatchEnd = end - subject;
      return matcher.PushCaptures(start, end);
    }
  }
  return 0;
}

// Appends the replacement text of a string (or number) repl with %0 to %9 and %%.
void AppendReplacementText(lua_State* L, PatternMatcher& matcher, luaL_Buffer& buffer, const char* s,
                           const char* e) {
  size_t length = 0;
  const char* text = lua_tolstring(L, 3, &length);
  for (size_t i = 0; i < length; i++) {
    if (text[i] != '%') {
      luaL_addchar(&buffer, text[i]);
      continue;
    }
    i++;  // the terminating zero stands after the last character
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      if (text[i] != '%') luaL_error(L, "invalid use of '%c' in replacement string", '%');
      luaL_addchar(&buffer, text[i]);
    } else if (text[i] == '0') {
      luaL_addlstring(&buffer, s, static_cast<size_t>(e - s));
    } else {
      // %1 is capture 0, for which PushCapture gives the whole match when the pattern has no
      // captures.
      matcher.PushCapture(text[i] - '1', s, e);
      luaL_tolstring(L, -1, nullptr);  // a position capture is a number
      lua_remove(L, -2);
      luaL_addvalue(&buffer);
    }
  }
}

// The function and table cases leave one value on top of the stack for luaL_addvalue, which pops
// it; a string or number replacement is written straight to the buffer.
void AppendReplacement(lua_State* L, PatternMatcher& matcher, luaL_Buffer& buffer, const char* s, const char* e,
                       int replacementType) {
  switch (replacementType) {
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int count = matcher.PushCaptures(s, e);
      lua_call(L, count, 1);
      break;
    }
    case LUA_TTABLE:
      matcher.PushCapture(0, s, e);
      lua_gettable(L, 3);
      break;
    default:
      AppendReplacementText(L, matcher, buffer, s, e);
      return;
  }
  if (!lua_toboolean(L, -1)) {  // nil or false keep the matched text
    lua_pop(L, 1);
    lua_pushlstring(L, s, static_cast<size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(&buffer);
}

int LuaBoundedFind(lua_State* L) { return FindOrMatch(L, true); }

int LuaBoundedMatch(lua_State* L) { return FindOrMatch(L, false); }

int LuaBoundedGmatch(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  // Extra arguments are dropped so that the subject, the pattern and the position are exactly the
  // three upvalues GmatchStep reads.
  lua_settop(L, 2);
  auto* position = static_cast<GmatchPosition*>(lua_newuserdata(L, sizeof(GmatchPosition)));
  position->next = 0;
  position->lastMatchEnd = -1;
  lua_pushcclosure(L, GmatchStep, 3);
  return 1;
}

int LuaBoundedGsub(lua_State* L) {
  size_t subjectLength = 0;
  size_t patternLength = 0;
  const char* source = luaL_checklstring(L, 1, &subjectLength);
  const char* pattern = luaL_checklstring(L, 2, &patternLength);
  const int replacementType = lua_type(L, 3);
  // A subject of length n allows at most n + 1 matches: an empty pattern on "abc" matches 4 times.
  const lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(subjectLength) + 1);
  luaL_argcheck(L,
                replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                    replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                3, "string/function/table expected");
  const bool anchored = (*pattern == '^');
  if (anchored) {
    pattern++;
    patternLength--;
  }
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  PatternMatcher matcher(L, source, subjectLength, pattern, patternLength);
  const char* at = source;
  const char* lastMatchEnd = nullptr;
  lua_Integer count = 0;
  while (count < most) {
    matcher.Reset();
    const char* end = matcher.Match(at, pattern);
    // "%w*" on "abc" matches up to offset 3; the empty match found there ends where the last one
    // did, so the count stays 1.
    if (end && end != lastMatchEnd) {
      count++;
      AppendReplacement(L, matcher, buffer, at, end, replacementType);
      at = lastMatchEnd = end;
    } else if (at < matcher.SubjectEnd()) {
      luaL_addchar(&buffer, *at++);
    } else {
      break;
    }
    if (anchored) break;
  }
  // Copies what is left when the limit or an anchored pattern ended the loop early.
  luaL_addlstring(&buffer, at, static_cast<size_t>(matcher.SubjectEnd() - at));
  luaL_pushresult(&buffer);
  lua_pushinteger(L, count);
  return 2;
}

}  // namespace

void InstallBoundedPatterns(lua_State* L) {
  static const luaL_Reg functions[] = {
      {"find", LuaBoundedFind},
      {"match", LuaBoundedMatch},
      {"gmatch", LuaBoundedGmatch},
      {"gsub", LuaBoundedGsub},
      {nullptr, nullptr},
  };
  lua_getglobal(L, LUA_STRLIBNAME);
  if (lua_istable(L, -1)) luaL_setfuncs(L, functions, 0);
  lua_pop(L, 1);
}

}  // namespace script
