#pragma once
// The host of the conversion script: the process's one Lua 5.3 engine state, created
// afresh for every batch, and the script lock that lets one thread at a time use it.
//
// Lock order: a thread may hold app::Settings().lock when it takes the script lock (the
// batch thread does, to read the active script's entry and load it); no thread ever takes
// the settings lock while holding the script lock.
//
// Calling a global function of the script (what a conversion worker does with getparam):
//
//   #include <lua.h>          // Lua is built as C++: include lua.h/lauxlib.h, never lua.hpp
//   #include "script/ScriptHost.h"
//
//   std::string first;
//   {
//     std::lock_guard<std::mutex> guard(script::ScriptHost::Lock());
//     lua_State* L = script::ScriptHost::State();
//     if (L) {                                    // no state: nothing was ever loaded
//       const int top = lua_gettop(L);
//       lua_getglobal(L, "getparam");
//       lua_pushstring(L, argument.c_str());
//       if (lua_pcall(L, 1, 2, 0) == LUA_OK) {
//         if (const char* s = lua_tostring(L, -2)) first = s;   // copy out under the lock
//       } else {
//         error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
//       }
//       lua_settop(L, top);                       // pop everything pushed and received
//     }
//   }
//
// Never keep a pointer into the state (strings, tables) after the lock is released, and
// never call LoadScript while holding the lock (it takes the lock itself).
#include <mutex>
#include <string>

struct lua_State;

namespace script {

class ScriptHost {
 public:
  // Closes the previous state, makes a fresh one with the standard libraries, the vesk
  // table and the host's globals, then loads the file and runs its main chunk. Returns
  // true when all of that succeeded. On failure "脚本错误：" and the engine's message go
  // to the log and the status line (NotifyUser), and the new state stays in place with
  // whatever the script defined before the error. Takes the script lock itself.
  static bool LoadScript(const std::string& path);
  // The same without a file: a fresh state with libraries and globals only.
  static bool LoadScript();

  // The script lock. Hold it for every use of State().
  static std::mutex& Lock();
  // The current state, or null while no script was ever loaded (or the engine could not
  // make one). Only meaningful while the caller holds Lock().
  static lua_State* State();

  // "脚本错误：" in the ANSI code page.
  static std::string ErrorPrefix();
};

}  // namespace script

// The library opener, exported from the program so that a module loader finds it by
// name: installs the table "vesk" (once per state) as a loaded module and as a global,
// and leaves it on the stack.
extern "C" int luaopen_vesk(lua_State* L);
