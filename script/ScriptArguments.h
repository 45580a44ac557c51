#pragma once
// How library functions read their arguments and push their results. A missing or
// wrongly typed argument never raises a script error: it simply counts as absent.
#include <cstdint>
#include <optional>
#include <string>

struct lua_State;

namespace script {

// A string or a number (in the engine's string form), cut at its first zero byte.
std::optional<std::string> StringArgument(lua_State* L, int index);
// A number, or a string that converts to one, truncated towards zero. Values beyond the
// 64-bit range (and NaN) give INT64_MIN, as the processor's truncation does.
std::optional<int64_t> NumberArgument(lua_State* L, int index);
// Only a real boolean value counts.
std::optional<bool> BooleanArgument(lua_State* L, int index);
// Low 32 bits of a number argument as an unsigned count (milliseconds, style words).
std::optional<uint32_t> Low32Argument(lua_State* L, int index);

// Library functions return every number as a float, so a count of 5 comes back as 5.0.
void PushFloat(lua_State* L, double value);
void PushText(lua_State* L, const std::string& text);

}  // namespace script
