/*
 * Runs shell commands for Lua scripts and turns their end into Lua results or errors.
 * LuaBoundedExecute hands the command to RunUntilDeadline, which reports how it ended and fills in
 * a status; PushCommandStatus makes three Lua values of that status. Errors are raised after
 * RunUntilDeadline has returned, since a long jump would skip the destructors of its locals.
 */
#include "script/BoundedExecute.h"

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/ChildProcess.h"
#include "script/ScriptLimits.h"

namespace script {

CommandEnd RunUntilDeadline(lua_State* L, const std::vector<std::string>& argv, int& status) {
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.ownProcessGroup = true;
  if (!child.Start(argv, options)) return CommandEnd::kNotStarted;
  const std::chrono::milliseconds left = ScriptLimits::TimeLeft(L);
  // Clamped because WaitFor is given an int while the time left may count more milliseconds.
  const int waitMs = static_cast<int>(std::min<long long>(left.count(), INT_MAX));
  if (!child.WaitFor(waitMs, status)) {
    child.Kill();
    child.Wait();
    return CommandEnd::kTooLong;
  }
  return CommandEnd::kExited;
}

int PushCommandStatus(lua_State* L, int status) {
  if (status == 0) lua_pushboolean(L, 1);
  else lua_pushnil(L);
  // 137 gives "signal", 9; 128 itself still counts as an exit code.
  if (status > 128) {
    lua_pushliteral(L, "signal");
    lua_pushinteger(L, status - 128);
  } else {
    lua_pushliteral(L, "exit");
    lua_pushinteger(L, status);
  }
  return 3;
}

int LuaBoundedExecute(lua_State* L) {
  const char* command = luaL_optstring(L, 1, nullptr);
  if (!command) {
    // As the standard function: without a command it tells whether a shell is there.
    lua_pushboolean(L, 1);
    return 1;
  }
  int status = -1;
  // The argument vector is gone before anything here can raise an error.
  CommandEnd end = RunUntilDeadline(L, {"/bin/sh", "-c", command}, status);
  if (end == CommandEnd::kNotStarted) return luaL_fileresult(L, 0, command);
  if (end == CommandEnd::kTooLong) return ScriptLimits::RaiseTooLong(L);
  return PushCommandStatus(L, status);
}

}  // namespace script
