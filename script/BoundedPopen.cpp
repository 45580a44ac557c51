#include "script/BoundedPopen.h"

#include <lauxlib.h>
#include <lua.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "script/BoundedExecute.h"
#include "script/ScriptLimits.h"

namespace script {
namespace {

// The standard file handle (the io library's functions work on it unchanged) with what
// its close needs.
struct CommandFile {
  luaL_Stream stream;
  int status;       // the command's, once it ran
  bool runAtClose;  // "w": the command has yet to run
  char path[4096];  // the temporary file; empty once removed
};

// The shell text runs as the standard popen runs it, with its input or output redirected
// to the temporary file first; the file's name travels as an argument, never as text.
std::string RedirectedScript(bool output) {
  return output ? "exec >\"$1\" || exit 127; c=$2; shift 2; eval \"$c\""
                : "exec <\"$1\" || exit 127; c=$2; shift 2; eval \"$c\"";
}

void RemoveTemporary(CommandFile& file) {
  if (file.path[0]) unlink(file.path);
  file.path[0] = '\0';
}

// Runs the command kept in the handle's user value; CommandEnd as RunUntilDeadline.
CommandEnd RunKeptCommand(lua_State* L, CommandFile& file) {
  lua_getuservalue(L, 1);
  const char* command = lua_tostring(L, -1);
  const std::string text = command ? command : "";
  lua_pop(L, 1);
  return RunUntilDeadline(L, {"/bin/sh", "-c", RedirectedScript(false), "sh", file.path, text}, file.status);
}

// Makes the temporary file and opens it in the script's direction; errno tells why not.
bool OpenTemporary(CommandFile& file, bool reading) {
  const std::string name = platform::TempDirectory() + "tovanix-popen-XXXXXX";
  if (name.size() >= sizeof file.path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(file.path, name.c_str(), name.size() + 1);
  const int fd = mkstemp(file.path);
  if (fd < 0) {
    file.path[0] = '\0';
    return false;
  }
  file.stream.f = fdopen(fd, reading ? "r" : "w");
  if (!file.stream.f) {
    const int error = errno;
    close(fd);
    RemoveTemporary(file);
    errno = error;
    return false;
  }
  return true;
}

int CloseCommandFile(lua_State* L) {
  auto* file = static_cast<CommandFile*>(luaL_checkudata(L, 1, LUA_FILEHANDLE));
  CommandEnd end = CommandEnd::kExited;
  if (file->runAtClose && std::fflush(file->stream.f) == 0) {
    file->runAtClose = false;
    // Only under a deadline: a file the collector closes has none.
    if (ScriptLimits::Armed(L)) end = RunKeptCommand(L, *file);
    else file->status = -1;
  }
  std::fclose(file->stream.f);
  RemoveTemporary(*file);
  if (end == CommandEnd::kTooLong) return ScriptLimits::RaiseTooLong(L);
  if (end == CommandEnd::kNotStarted || file->status < 0) {
    lua_pushnil(L);
    lua_pushliteral(L, "command did not run");
    return 2;
  }
  return PushCommandStatus(L, file->status);
}

}  // namespace

int LuaBoundedPopen(lua_State* L) {
  const char* command = luaL_checkstring(L, 1);
  const char* mode = luaL_optstring(L, 2, "r");
  luaL_argcheck(L, (mode[0] == 'r' || mode[0] == 'w') && mode[1] == '\0', 2, "invalid mode");
  const bool reading = mode[0] == 'r';

  auto* file = static_cast<CommandFile*>(lua_newuserdata(L, sizeof(CommandFile)));
  file->stream.f = nullptr;
  file->stream.closef = nullptr;  // closed until it is open
  file->status = -1;
  file->runAtClose = false;
  file->path[0] = '\0';
  luaL_setmetatable(L, LUA_FILEHANDLE);
  lua_pushvalue(L, 1);
  lua_setuservalue(L, -2);

  if (!OpenTemporary(*file, reading)) return luaL_fileresult(L, 0, command);
  file->stream.closef = &CloseCommandFile;
  if (!reading) {
    file->runAtClose = true;
    return 1;
  }
  const CommandEnd end = RunUntilDeadline(
      L, {"/bin/sh", "-c", RedirectedScript(true), "sh", file->path, command}, file->status);
  // The open file keeps the output; its name is not needed any more.
  RemoveTemporary(*file);
  if (end == CommandEnd::kTooLong) return ScriptLimits::RaiseTooLong(L);
  if (end == CommandEnd::kNotStarted) return luaL_fileresult(L, 0, command);
  return 1;
}

}  // namespace script
