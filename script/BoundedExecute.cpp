#include "script/BoundedExecute.h"

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/ChildProcess.h"
#include "script/ScriptLimits.h"

namespace script {

int LuaBoundedExecute(lua_State* L) {
  const char* command = luaL_optstring(L, 1, nullptr);
  if (!command) {
    // As the standard function: without a command it tells whether a shell is there.
    lua_pushboolean(L, 1);
    return 1;
  }
  int status = -1;
  {
    platform::ChildProcess child;
    platform::ChildProcess::Options options;
    options.ownProcessGroup = true;
    if (!child.Start({"/bin/sh", "-c", command}, options)) {
      return luaL_fileresult(L, 0, command);
    }
    const std::chrono::milliseconds left = ScriptLimits::TimeLeft(L);
    const int waitMs = static_cast<int>(std::min<long long>(left.count(), INT_MAX));
    if (!child.WaitFor(waitMs, status)) {
      child.Kill();
      child.Wait();
      return ScriptLimits::RaiseTooLong(L);
    }
  }
  if (status == 0) lua_pushboolean(L, 1);
  else lua_pushnil(L);
  if (status > 128) {
    lua_pushliteral(L, "signal");
    lua_pushinteger(L, status - 128);
  } else {
    lua_pushliteral(L, "exit");
    lua_pushinteger(L, status);
  }
  return 3;
}

}  // namespace script
