/*
 * Fills one Lua table with the script-facing names and leaves it on the stack for the caller. The
 * array below is the single place where a name is tied to its C function, and the opener copies it
 * into the new table.
 */
#include "script/VeskLibrary.h"

#include <lauxlib.h>
#include <lua.h>

#include "script/NetworkFunctions.h"
#include "script/TextFunctions.h"

namespace script {
namespace {

// The null pair must stay last, because luaL_setfuncs walks the array until it meets it.
const luaL_Reg kVeskFunctions[] = {
    {"msgbox", LuaMessageBox},
    {"log", LuaLog},
    {"md5", LuaMd5},
    {"trim", LuaTrim},
    {"utf8s2ms", LuaUtf8ToAnsi},
    {"startswith", LuaStartsWith},
    {"reversefind", LuaReverseFind},
    {"unescapeunicode", LuaUnescapeUnicode},
    {"filterinvalidfilename", LuaFilterInvalidFileName},
    {"unescapexml", LuaUnescapeXml},
    {"encodeurlutf8", LuaEncodeUrlUtf8},
    {"encodeurlgbk", LuaEncodeUrlAnsi},
    {"getfilesize", LuaGetFileSize},
    {"getimagesize", LuaGetImageSize},
    {"gethtml", LuaGetHtml},
    {"gethtmlex", LuaGetHtmlWithReferer},
    {"urldownload2str", LuaUrlDownloadToString},
    {"openurl", LuaOpenUrl},
    {"sendhttpdata", LuaSendHttpData},
    {"exec", LuaExec},
    {"run", LuaExec},
    {"runbat", LuaRunBatch},
    {"createprocess", LuaExec},
    {"open", LuaExec},
    {"sleep", LuaSleep},
    {"getcurrenttime", LuaGetCurrentTime},
    {nullptr, nullptr},
};

// The extra one is the closing null pair; a name added without raising kVeskNameCount stops the
// build.
static_assert(sizeof(kVeskFunctions) / sizeof(kVeskFunctions[0]) == kVeskNameCount + 1);

}  // namespace

int OpenVeskTable(lua_State* L) {
  lua_createtable(L, 0, kVeskNameCount);
  luaL_setfuncs(L, kVeskFunctions, 0);
  return 1;
}

}  // namespace script
