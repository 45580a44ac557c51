#include "convert/ScriptParameters.h"

#include <lauxlib.h>
#include <lua.h>

#include <cstring>
#include <mutex>

#include "app/ProductIdentity.h"
#include "script/ScriptHost.h"

namespace convert {
namespace {

struct GetparamCall {
  int versionCode;
  const std::string& sourceType;
  const std::string& targetType;
  const std::string& resolution;
  ScriptParameters& result;
};

// Runs inside the protected call: the lookup of getparam may raise (a guarded _G), and
// so may every push.
int CallGetparam(lua_State* L) {
  GetparamCall& call = *static_cast<GetparamCall*>(lua_touserdata(L, 1));
  lua_getglobal(L, "getparam");
  lua_pushinteger(L, call.versionCode);
  lua_pushlstring(L, call.sourceType.data(), call.sourceType.size());
  lua_pushlstring(L, call.targetType.data(), call.targetType.size());
  lua_pushlstring(L, call.resolution.data(), call.resolution.size());
  lua_call(L, 4, 2);
  // Both results are copied out before the lock is released.
  if (lua_type(L, -2) == LUA_TSTRING || lua_type(L, -2) == LUA_TNUMBER) {
    size_t length = 0;
    const char* text = lua_tolstring(L, -2, &length);
    // Cut at a zero byte, as the library's other texts are: what follows it would reach
    // the converter unseen by the log.
    if (text) call.result.arguments.assign(text, strnlen(text, length));
  }
  int isInteger = 0;
  const lua_Integer version = lua_tointegerx(L, -1, &isInteger);
  call.result.requiredVersion = isInteger ? static_cast<int64_t>(version) : 0;
  return 0;
}

}  // namespace

ScriptParameters AskScript(const std::string& sourceType, const std::string& targetType,
                           const std::string& resolution) {
  ScriptParameters result;
  GetparamCall call{app::Identity().versionCode, sourceType, targetType, resolution, result};

  std::lock_guard<std::mutex> guard(script::ScriptHost::Lock());
  if (!script::ScriptHost::State()) return result;
  result.called = true;
  std::string error;
  if (!script::ScriptHost::RunProtected(CallGetparam, &call, error)) {
    result.failed = true;
    result.arguments.clear();
    result.requiredVersion = 0;
    result.errorText = error;
  }
  return result;
}

}  // namespace convert
