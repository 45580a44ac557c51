#include "convert/ScriptParameters.h"

#include <lauxlib.h>
#include <lua.h>

#include <mutex>

#include "app/ProductIdentity.h"
#include "script/ScriptHost.h"

namespace convert {

ScriptParameters AskScript(const std::string& sourceType, const std::string& targetType,
                           const std::string& resolution) {
  ScriptParameters result;
  const int versionCode = app::Identity().versionCode;

  std::lock_guard<std::mutex> guard(script::ScriptHost::Lock());
  lua_State* L = script::ScriptHost::State();
  if (!L) return result;
  result.called = true;
  const int top = lua_gettop(L);
  lua_getglobal(L, "getparam");
  lua_pushinteger(L, versionCode);
  lua_pushlstring(L, sourceType.data(), sourceType.size());
  lua_pushlstring(L, targetType.data(), targetType.size());
  lua_pushlstring(L, resolution.data(), resolution.size());
  if (lua_pcall(L, 4, 2, 0) == LUA_OK) {
    // Both results are copied out before the lock is released.
    if (lua_type(L, -2) == LUA_TSTRING || lua_type(L, -2) == LUA_TNUMBER) {
      size_t length = 0;
      const char* text = lua_tolstring(L, -2, &length);
      if (text) result.arguments.assign(text, length);
    }
    int isInteger = 0;
    const lua_Integer version = lua_tointegerx(L, -1, &isInteger);
    result.requiredVersion = isInteger ? static_cast<int64_t>(version) : 0;
  } else {
    result.failed = true;
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    result.errorText = text ? std::string(text, length) : std::string("(error object is not a string)");
  }
  lua_settop(L, top);
  return result;
}

}  // namespace convert
