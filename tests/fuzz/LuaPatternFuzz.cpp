// Lua patterns as a script gives them to string.find, match, gmatch and gsub: our
// matcher must give exactly what the library gives, error messages included. A pattern
// that backtracks past the short deadline is left there (the library would run as long).
//
// Input: byte 0 picks the function and a variant (plain find, gsub's replacement kind),
// byte 1 the start position (signed), byte 2 the pattern's length; then the pattern and
// the subject.
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "script/BoundedPatterns.h"
#include "script/ScriptLimits.h"
#include "tests/support/PatternComparison.h"

namespace {

constexpr const char* kFunctions[] = {"find", "match", "gmatch", "gsub"};
// gsub's replacements: text with captures, a table, a function, a text with a bad escape.
constexpr const char* kReplacements[] = {
    "return '<%0|%1>'",
    "return {a = 'A', [''] = 'empty', ['1'] = false, b = {}}",
    "return function(...) local n = select('#', ...) if n > 1 then return nil end return (...) end",
    "return '%%%2'",
};

lua_State* ComparisonState(script::ScriptLimits& limits) {
  lua_State* L = limits.NewState();
  luaL_openlibs(L);
  lua_register(L, "install", [](lua_State* state) {
    script::InstallBoundedPatterns(state);
    return 0;
  });
  if (luaL_dostring(L, testing_support::kPatternComparison) != LUA_OK) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    std::abort();
  }
  return L;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static script::ScriptLimits limits;
  static lua_State* L = [] {
    limits.SetLimits(std::chrono::milliseconds(100), 64u << 20);
    return ComparisonState(limits);
  }();
  if (size < 3) return 0;
  const int function = data[0] % 4;
  const int variant = (data[0] / 4) % 4;
  const auto init = static_cast<int8_t>(data[1]);
  const size_t patternLength = std::min<size_t>(data[2] % 48, size - 3);
  const char* pattern = reinterpret_cast<const char*>(data + 3);
  const char* subject = pattern + patternLength;
  const size_t subjectLength = std::min<size_t>(size - 3 - patternLength, 256);

  const int top = lua_gettop(L);
  lua_getglobal(L, "compare");
  lua_pushstring(L, kFunctions[function]);
  lua_pushlstring(L, subject, subjectLength);
  lua_pushlstring(L, pattern, patternLength);
  int arguments = 3;
  if (function == 3) {
    luaL_dostring(L, kReplacements[variant]);
    lua_pushinteger(L, init);  // as the most replacements
    arguments += 2;
  } else if (function != 2) {
    lua_pushinteger(L, init);
    lua_pushboolean(L, variant == 1);  // plain, for find
    arguments += 2;
  }
  limits.Arm(L);
  const int status = lua_pcall(L, arguments, 2, 0);
  limits.Disarm(L);
  if (status != LUA_OK) {
    const char* message = lua_tostring(L, -1);
    if (!message || std::strcmp(message, "script took too long") != 0) {
      std::fprintf(stderr, "comparison failed: %s\n", message ? message : "?");
      std::abort();
    }
  } else if (std::strcmp(lua_tostring(L, -1), lua_tostring(L, -2)) != 0) {
    std::fprintf(stderr, "library: %s\nours:    %s\n", lua_tostring(L, -2), lua_tostring(L, -1));
    std::abort();
  }
  lua_settop(L, top);
  return 0;
}
