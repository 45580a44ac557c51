/*
 * Gives Lua scripts web requests, the opening of addresses and the starting of processes. The
 * functions turn Lua arguments into C++ values, fill in defaults where an argument may be left
 * out, hand them to the network or process helpers and push the outcome. The page fetchers answer
 * a missing address with nil, while LuaRunBatch can also raise the script's time-out error.
 */
#include "script/NetworkFunctions.h"

#include <lua.h>

#include <algorithm>
#include <cerrno>

#include "app/Log.h"
#include "net/HttpClient.h"
#include "net/HttpHeaderLines.h"
#include "script/ProcessFunctions.h"
#include "script/ScriptArguments.h"
#include "script/ScriptLimits.h"
#include "script/ShellOpen.h"

namespace script {

int LuaGetHtml(lua_State* L) {
  const std::optional<std::string> address = StringArgument(L, 1);
  if (!address) {
    lua_pushnil(L);
    return 1;
  }
  std::string text;
  net::HttpGetPage(*address, text);
  PushText(L, text);
  return 1;
}

int LuaGetHtmlWithReferer(lua_State* L) {
  const std::optional<std::string> address = StringArgument(L, 1);
  if (!address) {
    lua_pushnil(L);
    return 1;
  }
  std::string text;
  // The referer stays optional: an absent one is passed on as no value, not as empty text.
  net::HttpGetWithReferer(*address, StringArgument(L, 2), text);
  PushText(L, text);
  return 1;
}

int LuaUrlDownloadToString(lua_State* L) {
  const std::optional<std::string> address = StringArgument(L, 1);
  if (!address) {
    lua_pushnil(L);
    return 1;
  }
  std::string text;
  net::UrlDownloadToText(*address, text);
  PushText(L, text);
  return 1;
}

int LuaOpenUrl(lua_State* L) {
  const std::string target = StringArgument(L, 1).value_or("");
  const int64_t show = NumberArgument(L, 2).value_or(kShowNormal);
  // An empty target gives false without a call to ShellOpen.
  lua_pushboolean(L, !target.empty() && ShellOpen(target, static_cast<int>(show)));
  return 1;
}

int LuaSendHttpData(lua_State* L) {
  const std::string server = StringArgument(L, 1).value_or("");
  const std::string path = StringArgument(L, 2).value_or("");
  const std::vector<std::string> headers = net::SplitHeaderLines(StringArgument(L, 3).value_or(""));
  const std::string body = StringArgument(L, 4).value_or("");
  const int64_t verbNumber = NumberArgument(L, 5).value_or(net::kVerbPost);
  // The range is checked on the 64-bit number, before narrowing, so 4294967296 plus a valid verb
  // cannot wrap round to that verb; anything outside becomes -1.
  const int verb = verbNumber >= net::kVerbPost && verbNumber <= net::kVerbUnlink ? static_cast<int>(verbNumber) : -1;
  const bool inflate = BooleanArgument(L, 6).value_or(true);
  std::string text;
  std::string cookie;
  net::HttpSendData(server, path, headers, body, inflate, verb, text, cookie);
  PushText(L, text);
  PushText(L, cookie);
  return 2;
}

int LuaExec(lua_State* L) {
  std::string errorText;
  bool started = false;
  if (lua_gettop(L) > 0) {
    started = StartCommandLine(StringArgument(L, 1).value_or(""), errorText);
  } else {
    // Nothing was attempted, so there is no error to describe.
    errno = 0;
    errorText = app::SystemErrorText();
  }
  lua_pushboolean(L, started);
  PushText(L, errorText);
  return 2;
}

int LuaRunBatch(lua_State* L) {
  const int count = lua_gettop(L);
  if (count == 0) {
    lua_pushboolean(L, false);
    return 1;
  }
  const std::string commands = StringArgument(L, 1).value_or("");
  std::optional<std::string> folder = StringArgument(L, 2);
  // An empty folder counts as not given.
  if (folder && folder->empty()) folder.reset();
  std::optional<uint32_t> limit = Low32Argument(L, 3);
  // The count hook does not run while the batch is waited for: the wait ends at the
  // script's deadline at the latest.
  const auto left = static_cast<uint32_t>(std::min<long long>(ScriptLimits::TimeLeft(L).count(), 0xFFFFFFFEll));
  // left is capped at 0xFFFFFFFE, which keeps it apart from 0xFFFFFFFF, the value read as no
  // limit. With 5000 ms left, a limit of 60000 becomes 5000 and one of 2000 stays.
  const bool boundedByScript = !limit || *limit == 0xFFFFFFFFu || *limit > left;
  if (boundedByScript) limit = left;
  const bool started = RunBatch(commands, folder, limit);
  // Only a wait cut to the script's time raises here; with a shorter limit of its own, the batch
  // gives back what RunBatch returned.
  if (boundedByScript && ScriptLimits::TimeLeft(L).count() == 0) return ScriptLimits::RaiseTooLong(L);
  lua_pushboolean(L, started);
  return 1;
}

}  // namespace script
