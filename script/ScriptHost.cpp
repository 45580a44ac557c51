#include "script/ScriptHost.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <chrono>

#include "app/LanguagePacks.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/ProductIdentity.h"
#include "app/VendorSettings.h"
#include "platform/ThreadServices.h"
#include "script/BoundedExecute.h"
#include "script/BoundedPatterns.h"
#include "script/BoundedPopen.h"
#include "script/ScriptLimits.h"
#include "script/TextFunctions.h"
#include "script/VeskLibrary.h"

namespace script {
namespace {

std::mutex g_scriptLock;
lua_State* g_state = nullptr;  // guarded by g_scriptLock
ScriptLimits g_limits;         // guarded by g_scriptLock

// os.exit would end the program in the middle of conversions, without a word.
int RefuseExit(lua_State* L) { return luaL_error(L, "os.exit is not available to conversion scripts"); }

// msgprint and print: the arguments through tostring, joined by tabs, to the status line.
int MessagePrint(lua_State* L) {
  const int count = lua_gettop(L);
  std::string line;
  lua_getglobal(L, "tostring");
  for (int i = 1; i <= count; ++i) {
    lua_pushvalue(L, -1);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    const char* piece = lua_tostring(L, -1);
    if (piece == nullptr) {
      return luaL_error(L, "'tostring' must return a string to 'msgbox'");
    }
    if (i > 1) line += '\t';
    line += piece;  // up to the first zero byte
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  app::NotifyUser(line, app::kNotifyStatusLine);
  return 0;
}

int GetVersion(lua_State* L) {
  const app::ProductIdentity& identity = app::Identity();
  lua_pushinteger(L, identity.versionCode);
  lua_pushlstring(L, identity.versionText.data(), identity.versionText.size());
  return 2;
}

int GetLanguage(lua_State* L) {
  const std::string name = app::DefaultLanguageName();
  lua_pushlstring(L, name.data(), name.size());
  return 1;
}

void OpenStandardLibraries(lua_State* L) {
  static const luaL_Reg libraries[] = {
      {"_G", luaopen_base},           {LUA_LOADLIBNAME, luaopen_package},
      {LUA_COLIBNAME, luaopen_coroutine}, {LUA_TABLIBNAME, luaopen_table},
      {LUA_IOLIBNAME, luaopen_io},    {LUA_OSLIBNAME, luaopen_os},
      {LUA_STRLIBNAME, luaopen_string}, {LUA_MATHLIBNAME, luaopen_math},
      {LUA_UTF8LIBNAME, luaopen_utf8}, {LUA_DBLIBNAME, luaopen_debug},
  };
  for (const luaL_Reg& library : libraries) {
    luaL_requiref(L, library.name, library.func, 1);
    lua_pop(L, 1);
  }
}

// The standard functions that would end the program, or block past the script's
// deadline where no instruction runs to notice it, give way to bounded ones.
void ReplaceUnboundedFunctions(lua_State* L) {
  lua_getglobal(L, LUA_OSLIBNAME);
  if (lua_istable(L, -1)) {
    lua_pushcfunction(L, RefuseExit);
    lua_setfield(L, -2, "exit");
    lua_pushcfunction(L, LuaBoundedExecute);
    lua_setfield(L, -2, "execute");
  }
  lua_pop(L, 1);
  lua_getglobal(L, LUA_IOLIBNAME);
  if (lua_istable(L, -1)) {
    lua_pushcfunction(L, LuaBoundedPopen);
    lua_setfield(L, -2, "popen");
  }
  lua_pop(L, 1);
  InstallBoundedPatterns(L);
}

void SetHostGlobals(lua_State* L) {
  lua_register(L, "msgprint", MessagePrint);
  lua_register(L, "print", MessagePrint);
  lua_register(L, "msgbox", LuaMessageBox);
  lua_register(L, "getver", GetVersion);
  lua_register(L, "getlanguage", GetLanguage);
}

// The message of a failed load or run. A script may raise a non-string value
// (error({})); that must not take the host down.
std::string ErrorMessageAtTop(lua_State* L) {
  if (const char* message = lua_tostring(L, -1)) return message;
  return std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
}

bool LoadLocked(const std::string* path) {
  if (g_state) {
    lua_close(g_state);
    g_state = nullptr;
  }
  const app::VendorSettings vendor = app::LoadVendorSettings();
  g_limits.SetLimits(std::chrono::seconds(vendor.scriptSeconds), static_cast<size_t>(vendor.scriptMemoryMiB) << 20);
  lua_State* L = g_limits.NewState();
  if (!L) {
    app::NotifyUser(ScriptHost::ErrorPrefix() + "not enough memory", app::kNotifyStatusLine);
    return false;
  }
  g_state = L;
  OpenStandardLibraries(L);
  ReplaceUnboundedFunctions(L);
  luaopen_vesk(L);
  lua_pop(L, 1);
  SetHostGlobals(L);
  if (!path) return true;

  const int top = lua_gettop(L);
  g_limits.Arm(L);
  int status = luaL_loadfile(L, path->c_str());
  if (status == LUA_OK) status = lua_pcall(L, 0, LUA_MULTRET, 0);
  g_limits.Disarm(L);
  if (status == LUA_OK) {
    lua_settop(L, top);
    return true;
  }
  const std::string message = ErrorMessageAtTop(L);
  lua_settop(L, top);
  app::NotifyUser(ScriptHost::ErrorPrefix() + message, app::kNotifyStatusLine);
  return false;
}

}  // namespace

bool ScriptHost::LoadScript(const std::string& path) {
  std::lock_guard<std::mutex> guard(g_scriptLock);
  return LoadLocked(&path);
}

bool ScriptHost::LoadScript() {
  std::lock_guard<std::mutex> guard(g_scriptLock);
  return LoadLocked(nullptr);
}

std::mutex& ScriptHost::Lock() { return g_scriptLock; }

bool ScriptHost::RunProtected(lua_CFunction function, void* context, std::string& error) {
  lua_State* L = g_state;
  if (!L) return false;
  const int top = lua_gettop(L);
  // Nothing is pushed that needs memory before the protected call: a failed allocation
  // (or a finaliser the collector runs then) outside it would end the program.
  lua_pushcfunction(L, function);
  lua_pushlightuserdata(L, context);
  g_limits.Arm(L);
  const int status = lua_pcall(L, 1, 0, 0);
  g_limits.Disarm(L);
  if (status != LUA_OK) error = ErrorMessageAtTop(L);
  lua_settop(L, top);
  return status == LUA_OK;
}

lua_State* ScriptHost::State() { return g_state; }

std::string ScriptHost::ErrorPrefix() { return app::TextOr("core_script_error", "脚本错误："); }

}  // namespace script

extern "C" int luaopen_vesk(lua_State* L) {
  platform::InitializeThreadServices();
  luaL_requiref(L, "vesk", script::OpenVeskTable, 1);
  return 1;
}
