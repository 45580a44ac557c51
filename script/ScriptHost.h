#pragma once
// The host of the conversion script: the process's one Lua 5.3 engine state, created
// afresh for every batch, and the script lock that lets one thread at a time use it.
//
// Lock order: a thread may hold app::Settings().lock when it takes the script lock (the
// batch thread does, to read the active script's entry and load it); no thread ever takes
// the settings lock while holding the script lock.
//
// Calling a global function of the script (what a conversion worker does with getparam)
// goes through RunProtected: everything that touches the state, even the lookup of the
// function (a script may guard its globals with a raising __index), runs inside the
// protected call and under the time limit.
//
//   struct Call { std::string argument, first; } call{argument, {}};
//   std::string error;
//   {
//     std::lock_guard<std::mutex> guard(script::ScriptHost::Lock());
//     script::ScriptHost::RunProtected([](lua_State* L) {
//       Call& call = *static_cast<Call*>(lua_touserdata(L, 1));
//       lua_getglobal(L, "getparam");
//       lua_pushlstring(L, call.argument.data(), call.argument.size());
//       lua_call(L, 1, 1);
//       if (const char* s = lua_tostring(L, -1)) call.first = s;   // copy out inside
//       return 0;
//     }, &call, error);
//   }
//
// Never keep a pointer into the state (strings, tables) after the lock is released, and
// never call LoadScript while holding the lock (it takes the lock itself).
#include <mutex>
#include <string>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace script {

class ScriptHost {
 public:
  // Closes the previous state, makes a fresh one with the standard libraries, the vesk
  // table and the host's globals, then loads the file and runs its main chunk. Returns
  // true when all of that succeeded. The main chunk runs under the time limit, and the
  // state under the memory limit, of data/vendor.ini ("script_seconds", default 5;
  // "script_memory_mib", default 256). os.exit raises an error. On failure "脚本错误：" and the engine's message go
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

  // Calls function(L) with the context as a light userdata, its one argument, in a
  // protected call under the script's time limit. The caller holds Lock(). False when
  // there is no state or the call raised an error (error then holds its message, or
  // "script took too long", or "not enough memory").
  static bool RunProtected(lua_CFunction function, void* context, std::string& error);

  // "脚本错误：" in the ANSI code page.
  static std::string ErrorPrefix();
};

}  // namespace script

// The library opener, exported from the program so that a module loader finds it by
// name: installs the table "vesk" (once per state) as a loaded module and as a global,
// and leaves it on the stack.
extern "C" int luaopen_vesk(lua_State* L);
