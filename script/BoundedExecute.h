#pragma once
// os.execute for conversion scripts: the command runs through /bin/sh as the standard
// one does, but only until the script's deadline. A command the script waits for blocks
// the count hook, and with it every worker waiting for the script lock; at the deadline
// the command's process group is ended and the call raises "script took too long".
#include <string>
#include <vector>

struct lua_State;

namespace script {

int LuaBoundedExecute(lua_State* L);

// How a command run until the deadline ended.
enum class CommandEnd { kExited, kNotStarted, kTooLong };

// Runs argv in a process group of its own until the script's deadline; at the deadline
// the group is killed. status is the exit status, or 128 + the signal.
CommandEnd RunUntilDeadline(lua_State* L, const std::vector<std::string>& argv, int& status);

// Pushes what os.execute and a closed pipe give back for an exit status: true or nil,
// "exit" or "signal", the number.
int PushCommandStatus(lua_State* L, int status);

}  // namespace script
