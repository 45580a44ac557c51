#pragma once
// The library table "vesk": 26 names bound to 23 functions, in a fixed order.
struct lua_State;

namespace script {

// Number of names in the table (four of them share the process starter).
inline constexpr int kVeskNameCount = 26;

// The inner opener: makes the table, fills it and leaves it on the stack.
int OpenVeskTable(lua_State* L);

}  // namespace script
