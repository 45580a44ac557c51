#pragma once
// os.execute for conversion scripts: the command runs through /bin/sh as the standard
// one does, but only until the script's deadline. A command the script waits for blocks
// the count hook, and with it every worker waiting for the script lock; at the deadline
// the command's process group is ended and the call raises "script took too long".
struct lua_State;

namespace script {

int LuaBoundedExecute(lua_State* L);

}  // namespace script
