/*
 * Gives Lua scripts their message box, log, text, file-information and time functions. They read
 * arguments from the Lua stack through helpers that yield an optional, do the work here or in the
 * ScriptText algorithms, push their results and return how many they pushed. An absent or unusable
 * argument leads to a default, to nil or to no result, depending on the function. LuaSleep also
 * asks ScriptLimits how long it may wait.
 */
#include "script/TextFunctions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <lua.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "app/LanguagePacks.h"
#include "app/Log.h"
#include "app/MessageBoxService.h"
#include "app/PathHelpers.h"
#include "platform/CodePage.h"
#include "platform/ImageInfo.h"
#include "script/ScriptArguments.h"
#include "script/ScriptLimits.h"
#include "script/ScriptText.h"

namespace script {
namespace {

std::string DefaultCaption() { return app::TextOr("core_message_caption", "提示"); }

// Folder of the script file that holds the outermost function on the call stack: the
// main chunk while the script loads, the called function (getparam) afterwards.
std::string ScriptDirectory(lua_State* L) {
  lua_Debug info;
  // Level 0 is the running function and higher levels are its callers, so the loop ends with level
  // one past the outermost.
  int level = 0;
  while (lua_getstack(L, level, &info)) ++level;
  if (level == 0 || !lua_getstack(L, level - 1, &info) || !lua_getinfo(L, "S", &info) ||
      info.source == nullptr || info.source[0] == '\0') {
    return {};
  }
  // The source name is a marker character ("@" for files) followed by the path.
  return app::DirectoryPart(std::string(info.source + 1));
}

}  // namespace

int LuaMessageBox(lua_State* L) {
  const int count = lua_gettop(L);
  std::string text = "nil";
  std::string caption = DefaultCaption();
  uint32_t style = 0;
  if (count >= 1) text = StringArgument(L, 1).value_or("nil");
  if (count == 2) {
    // With two arguments a number is the style, not a caption.
    if (std::optional<uint32_t> number = Low32Argument(L, 2)) style = *number;
    else caption = StringArgument(L, 2).value_or(caption);
  } else if (count >= 3) {
    caption = StringArgument(L, 2).value_or(caption);
    style = Low32Argument(L, 3).value_or(0);
  }
  const int answer = app::CurrentMessageBoxService().Show(text, caption, style);
  PushFloat(L, answer);
  return 1;
}

int LuaLog(lua_State* L) {
  const int count = lua_gettop(L);
  const std::string text = StringArgument(L, 1).value_or("nil");
  const std::string file = TrimText(StringArgument(L, 2).value_or(""));
  // With fewer than three arguments append is false; a third counts as true unless it is nil or
  // false, so even 0 appends.
  const bool append = count >= 3 && lua_toboolean(L, 3);
  std::string path;
  // If the script's folder is "/s/", no name gives "/s/log.txt" and "a.txt" gives "/s/a.txt"; an
  // absolute path is used unchanged.
  if (file.empty()) path = ScriptDirectory(L) + "log.txt";
  else if (file[0] == '/') path = file;
  else path = ScriptDirectory(L) + file;
  lua_pushboolean(L, app::WriteTextFile(path, text, append));
  return 1;
}

int LuaMd5(lua_State* L) {
  const std::optional<std::string> text = StringArgument(L, 1);
  if (!text) return 0;
  const std::string digest = Md5Hex(*text);
  // Even empty text has a digest, so an empty one means that hashing failed, and the script gets
  // no value.
  if (digest.empty()) return 0;
  PushText(L, digest);
  return 1;
}

int LuaTrim(lua_State* L) {
  PushText(L, TrimText(StringArgument(L, 1).value_or("")));
  return 1;
}

int LuaUtf8ToAnsi(lua_State* L) {
  const std::optional<std::string> text = StringArgument(L, 1);
  if (!text) {
    // Pushing nil gives one result, where returning 0 gives none; the two differ when the call is
    // the last argument of another.
    lua_pushnil(L);
    return 1;
  }
  PushText(L, platform::Utf8ToAnsi(*text));
  return 1;
}

int LuaStartsWith(lua_State* L) {
  const std::string text = StringArgument(L, 1).value_or("");
  const std::string prefix = StringArgument(L, 2).value_or("");
  // The script gets the text with its prefix in place, not a true or false answer.
  PushText(L, EnsurePrefix(text, prefix));
  return 1;
}

int LuaReverseFind(lua_State* L) {
  if (lua_gettop(L) < 2) return 0;
  const std::optional<size_t> position =
      ReverseFindCharacter(StringArgument(L, 1).value_or(""), StringArgument(L, 2).value_or(""));
  // No result reads as nil when the script assigns the call. A hit is 1-based, like Lua's own
  // string positions.
  if (!position) return 0;
  PushFloat(L, static_cast<double>(*position));
  return 1;
}

int LuaUnescapeUnicode(lua_State* L) {
  PushText(L, UnescapeUnicode(StringArgument(L, 1).value_or("")));
  return 1;
}

int LuaFilterInvalidFileName(lua_State* L) {
  PushText(L, FilterInvalidFileName(StringArgument(L, 1).value_or("")));
  return 1;
}

int LuaUnescapeXml(lua_State* L) {
  PushText(L, UnescapeXml(StringArgument(L, 1).value_or("")));
  return 1;
}

int LuaEncodeUrlUtf8(lua_State* L) {
  const std::optional<std::string> text = StringArgument(L, 1);
  if (!text) {
    lua_pushnil(L);
    return 1;
  }
  PushText(L, EncodeUrlUtf8(*text));
  return 1;
}

int LuaEncodeUrlAnsi(lua_State* L) {
  const std::optional<std::string> text = StringArgument(L, 1);
  if (!text) {
    lua_pushnil(L);
    return 1;
  }
  PushText(L, PercentEncodeHighBytes(*text));
  return 1;
}

int LuaGetFileSize(lua_State* L) {
  // Stays 0 when the path is missing or cannot be opened, so a script cannot tell that from an
  // empty file.
  uint64_t size = 0;
  if (const std::optional<std::string> path = StringArgument(L, 1)) {
    const int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      struct stat info;
      // A folder is no file: it has no size to report.
      if (fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode)) size = static_cast<uint64_t>(info.st_size);
      close(fd);
    }
  }
  // The low 32 bits come first, then the high ones: 5368709120 bytes are pushed as 1073741824 and
  // 1.
  PushFloat(L, static_cast<double>(size & 0xFFFFFFFFu));
  PushFloat(L, static_cast<double>(size >> 32));
  return 2;
}

int LuaGetImageSize(lua_State* L) {
  int width = -1;
  int height = -1;
  if (const std::optional<std::string> path = StringArgument(L, 1)) {
    if (!platform::ImagePixelSize(*path, width, height)) width = height = -1;
  }
  PushFloat(L, width);
  PushFloat(L, height);
  return 2;
}

int LuaSleep(lua_State* L) {
  if (const std::optional<uint32_t> milliseconds = Low32Argument(L, 1)) {
    const std::chrono::milliseconds wanted(*milliseconds);
    const std::chrono::milliseconds left = ScriptLimits::TimeLeft(L);
    // With 5000 ms left, a request for 8000 sleeps 5000 and then raises the error, while one for
    // 3000 returns normally.
    std::this_thread::sleep_for(std::min(wanted, left));
    if (wanted > left) return ScriptLimits::RaiseTooLong(L);
  }
  return 0;
}

int LuaGetCurrentTime(lua_State* L) {
  // Without a readable number the mode is 0, the local date and time; a mode other than 0, 1 or 2
  // gives no result.
  const int64_t mode = NumberArgument(L, 1).value_or(0);
  if (mode == 0) {
    const time_t now = time(nullptr);
    tm local{};
    if (localtime_r(&now, &local) == nullptr) {
      // The order is that of the normal results below. Hour, minute and second use -1 as the mark
      // of failure because 0 is a real value for them; month, day and weekday start at 1, so 0 is
      // free.
      for (double value : {0.0, 0.0, 0.0, -1.0, -1.0, -1.0, 0.0}) PushFloat(L, value);
      return 7;
    }
    // tm_year counts from 1900, tm_mon from 0 and tm_wday from Sunday as 0, so the script gets the
    // calendar year, months 1 to 12 and weekdays from Sunday 1 to Saturday 7.
    PushFloat(L, local.tm_year + 1900);
    PushFloat(L, local.tm_mon + 1);
    PushFloat(L, local.tm_mday);
    PushFloat(L, local.tm_hour);
    PushFloat(L, local.tm_min);
    PushFloat(L, local.tm_sec);
    PushFloat(L, local.tm_wday + 1);
    return 7;
  }
  if (mode == 1 || mode == 2) {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    // Integer division drops the fraction: 1700000001999 ms is 1700000001 s in mode 1. A double
    // holds such counts exactly.
    PushFloat(L, mode == 1 ? static_cast<double>(milliseconds / 1000) : static_cast<double>(milliseconds));
    return 1;
  }
  return 0;
}

}  // namespace script
