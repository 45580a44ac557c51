#pragma once
// The text, encoding and file functions of the vesk table, as the script sees them.
// Each reads its arguments by position; a missing or mistyped argument counts as absent.
struct lua_State;

namespace script {

int LuaMessageBox(lua_State* L);
int LuaLog(lua_State* L);
int LuaMd5(lua_State* L);
int LuaTrim(lua_State* L);
int LuaUtf8ToAnsi(lua_State* L);
int LuaStartsWith(lua_State* L);
int LuaReverseFind(lua_State* L);
int LuaUnescapeUnicode(lua_State* L);
int LuaFilterInvalidFileName(lua_State* L);
int LuaUnescapeXml(lua_State* L);
int LuaEncodeUrlUtf8(lua_State* L);
int LuaEncodeUrlAnsi(lua_State* L);
int LuaGetFileSize(lua_State* L);
int LuaGetImageSize(lua_State* L);
int LuaSleep(lua_State* L);
int LuaGetCurrentTime(lua_State* L);

}  // namespace script
