#pragma once
// The network and process functions of the vesk table, as the script sees them.
struct lua_State;

namespace script {

int LuaGetHtml(lua_State* L);
int LuaGetHtmlWithReferer(lua_State* L);
int LuaUrlDownloadToString(lua_State* L);
int LuaOpenUrl(lua_State* L);
int LuaSendHttpData(lua_State* L);
int LuaExec(lua_State* L);
int LuaRunBatch(lua_State* L);

}  // namespace script
