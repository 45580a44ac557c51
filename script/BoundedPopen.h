#pragma once
// io.popen for conversion scripts. The standard one hands the script a pipe, and a
// read from a command that never ends blocks under the script lock where no deadline is
// checked. Here the command runs through /bin/sh until the script's deadline, as
// os.execute does:
//   "r": the command runs at once with its output into a temporary file, which the
//        script then reads as it would the pipe;
//   "w": what the script writes is kept in a temporary file and given to the command as
//        its input when the script closes the file.
// Closing gives back the command's status as the standard close of a pipe does. A "w"
// file the script never closes is dropped without running its command: by then no
// deadline stands over the call.
struct lua_State;

namespace script {

int LuaBoundedPopen(lua_State* L);

}  // namespace script
