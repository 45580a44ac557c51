#include "script/ScriptLimits.h"

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <cstdlib>

namespace script {
namespace {

// Often enough that a loop is noticed within a fraction of a second, rarely enough that
// the clock reading costs nothing worth measuring.
constexpr int kInstructionsPerCheck = 10000;

}  // namespace

ScriptLimits* ScriptLimits::LimitsOf(lua_State* L) {
  void* self = nullptr;
  if (lua_getallocf(L, &self) != &ScriptLimits::Allocate) return nullptr;
  return static_cast<ScriptLimits*>(self);
}

std::chrono::milliseconds ScriptLimits::TimeLeft(lua_State* L) {
  const ScriptLimits* limits = LimitsOf(L);
  if (!limits || !limits->armed_) return std::chrono::hours(24);
  const auto left = limits->deadline_ - std::chrono::steady_clock::now();
  return std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(left));
}

bool ScriptLimits::Armed(lua_State* L) {
  const ScriptLimits* limits = LimitsOf(L);
  return limits && limits->armed_;
}

int ScriptLimits::RaiseTooLong(lua_State* L) {
  // From now on every instruction fails, so an error caught by the script's own pcall is
  // raised again at the next instruction after it.
  lua_sethook(L, &ScriptLimits::CountHook, LUA_MASKCOUNT, 1);
  lua_pushliteral(L, "script took too long");
  return lua_error(L);
}

lua_State* ScriptLimits::NewState() {
  used_ = 0;
  lua_State* L = lua_newstate(&ScriptLimits::Allocate, this);
  // The same last resort as luaL_newstate's: report and end, never continue undefined.
  if (L) lua_atpanic(L, [](lua_State* state) {
    const char* message = lua_tostring(state, -1);
    lua_writestringerror("PANIC: unprotected error in call to Lua API (%s)\n", message ? message : "?");
    return 0;
  });
  return L;
}

void ScriptLimits::SetLimits(std::chrono::milliseconds timeLimit, size_t memoryBytes) {
  timeLimit_ = timeLimit;
  memoryLimit_ = memoryBytes;
}

void ScriptLimits::Arm(lua_State* L) {
  deadline_ = std::chrono::steady_clock::now() + timeLimit_;
  armed_ = true;
  lua_sethook(L, &ScriptLimits::CountHook, LUA_MASKCOUNT, kInstructionsPerCheck);
}

void ScriptLimits::Disarm(lua_State* L) {
  armed_ = false;
  lua_sethook(L, nullptr, 0, 0);
}

void* ScriptLimits::Allocate(void* self, void* block, size_t oldSize, size_t newSize) {
  ScriptLimits& limits = *static_cast<ScriptLimits*>(self);
  // Without a block, oldSize tells the kind of object, not a size.
  const size_t held = block ? oldSize : 0;
  if (newSize == 0) {
    std::free(block);
    limits.used_ -= held;
    return nullptr;
  }
  if (newSize > held && limits.used_ - held + newSize > limits.memoryLimit_) return nullptr;
  void* moved = std::realloc(block, newSize);
  if (moved) limits.used_ = limits.used_ - held + newSize;
  return moved;
}

void ScriptLimits::CountHook(lua_State* L, lua_Debug*) {
  ScriptLimits* limits = LimitsOf(L);
  if (!limits || std::chrono::steady_clock::now() < limits->deadline_) return;
  RaiseTooLong(L);
}

}  // namespace script
