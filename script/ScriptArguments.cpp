/*
 * Turns script values into optional C++ values and pushes results back. The readers leave the
 * stack as they found it, and Low32Argument builds on NumberArgument, so it accepts the same
 * inputs.
 */
#include "script/ScriptArguments.h"

#include <lua.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace script {

std::optional<std::string> StringArgument(lua_State* L, int index) {
  const int type = lua_type(L, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) return std::nullopt;
  // Convert a copy: lua_tostring on the argument itself would turn a number argument into
  // a string in place and change what later reads of the same slot see.
  lua_pushvalue(L, index);
  const char* text = lua_tostring(L, -1);
  std::string result = text ? std::string(text) : std::string();
  lua_pop(L, 1);
  return result;
}

std::optional<int64_t> NumberArgument(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TNUMBER && lua_isinteger(L, index)) {
    return static_cast<int64_t>(lua_tointeger(L, index));
  }
  if (!lua_isnumber(L, index)) return std::nullopt;
  lua_pushvalue(L, index);
  int isInteger = 0;
  // Succeeds for whole values such as "10" or 3.0, keeping integers exact beyond a double's 53
  // bits. A value like -3.7 fails here and is truncated to -3 below.
  const lua_Integer asInteger = lua_tointegerx(L, -1, &isInteger);
  const double value = lua_tonumber(L, -1);
  lua_pop(L, 1);
  if (isInteger) return static_cast<int64_t>(asInteger);
  const double truncated = std::trunc(value);
  // Casting a double outside the range is undefined, so it is tested first. The upper bound is
  // excluded because 2^63 itself does not fit, while -2^63 does.
  if (std::isnan(truncated) || truncated < -9223372036854775808.0 ||
      truncated >= 9223372036854775808.0) {
    return std::numeric_limits<int64_t>::min();
  }
  return static_cast<int64_t>(truncated);
}

std::optional<bool> BooleanArgument(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TBOOLEAN) return std::nullopt;
  return lua_toboolean(L, index) != 0;
}

std::optional<uint32_t> Low32Argument(lua_State* L, int index) {
  const std::optional<int64_t> number = NumberArgument(L, index);
  if (!number) return std::nullopt;
  // Wraps rather than clamps: -1 gives 4294967295, 4294967301 gives 5, and the INT64_MIN of an
  // out-of-range number gives 0.
  return static_cast<uint32_t>(static_cast<uint64_t>(*number) & 0xFFFFFFFFu);
}

void PushFloat(lua_State* L, double value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }

// The explicit length keeps zero bytes inside the text.
void PushText(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

}  // namespace script
