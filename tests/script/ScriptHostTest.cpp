/*
 * Loads scripts into the one Lua state that ScriptHost keeps and checks what they can call, what
 * they report and who may enter the state. Load replaces the state, CallGlobal then calls a
 * function the script defined, and messages are collected as status lines in notices. Tests that
 * touch the state directly hold ScriptHost::Lock() while they do so and leave the Lua stack as
 * they found it. Load and CallGlobal are called without that lock held, since a load waits for
 * whoever has it.
 */
#include "script/ScriptHost.h"

#include <dlfcn.h>
#include <lua.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/CodePage.h"
#include "tests/script/LuaScriptTest.h"

namespace {

using testing_support::LuaScriptTest;
using script::ScriptHost;

class ScriptHostTest : public LuaScriptTest {};

TEST_F(ScriptHostTest, FailedScriptsAreReportedWithTheEngineMessage) {
  struct Case {
    const char* name;
    std::string body;
    std::string messagePart;
  };
  // The cases cover compiling, running, an error value with no text form, and a failure raised
  // inside a host function after the script replaced tostring.
  const Case cases[] = {
      {"syntax error", "\nx = = 1\n", "script.txt:"},
      {"failing main chunk", "error('boom')\n", "boom"},
      {"error value that is no text", "error({})\n", "(error object is a table value)"},
      {"tostring that gives no text", "tostring = function() return {} end\nprint(1)\n",
       "'tostring' must return a string to 'msgbox'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Status lines pile up over the cases, so each failure is measured against the count before it
    // and must add exactly one line.
    const size_t before = notices.StatusLines().size();
    EXPECT_FALSE(Load(c.body));
    const auto lines = notices.StatusLines();
    ASSERT_EQ(lines.size(), before + 1);
    // rfind with start position 0 can match only at the beginning, which makes this a test for the
    // prefix.
    EXPECT_EQ(lines.back().rfind(ScriptHost::ErrorPrefix(), 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(c.messagePart), std::string::npos) << lines.back();
  }

  EXPECT_FALSE(ScriptHost::LoadScript(folder.File("missing.txt")));
  EXPECT_NE(notices.StatusLines().back().find("cannot open"), std::string::npos);
  // The prefix is in the ANSI code page, not in the UTF-8 of this source, so it has to be
  // converted before comparing.
  EXPECT_EQ(ScriptHost::ErrorPrefix(), platform::Utf8ToAnsi("脚本错误："));
}

TEST_F(ScriptHostTest, WhatTheScriptDefinedBeforeItsErrorStaysUsable) {
  // The failing load returns false but does not throw the state away: getparam was defined before
  // the error and still answers, turning "a" into "a!".
  EXPECT_FALSE(Load("function getparam(name) return name .. '!' end\nerror('late')\n"));
  std::vector<std::string> results;
  ASSERT_TRUE(CallGlobal("getparam", {"a"}, results));
  EXPECT_EQ(results, std::vector<std::string>{"a!"});
}

TEST_F(ScriptHostTest, PrintJoinsPiecesWithTabsOnTheStatusLine) {
  // A zero byte ends the piece, so "cut\0here" shows as "cut". print looks tostring up when
  // called: the replacement returns the number 7, which is accepted as text and shown as "7".
  ASSERT_TRUE(Load(R"lua(
print("a", 1, nil, true)
print()
msgprint("cut\0here", 2.5)
print(setmetatable({}, {__tostring = function() return "shown" end}))
tostring = function(v) return 7 end
print("numbers count as text")
)lua"));
  const std::vector<std::string> expected = {"a\t1\tnil\ttrue", "", "cut\t2.5", "shown", "7"};
  EXPECT_EQ(notices.StatusLines(), expected);
}

TEST_F(ScriptHostTest, HostGlobalsAndTheVeskTable) {
  // exec, run, createprocess and open are four names for one function, so 26 names leave 23
  // distinct functions. A function added to vesk or a new alias changes these two numbers.
  ASSERT_TRUE(Load(R"lua(
check("getver", R(getver()), R(101, "2020"))
check("print is msgprint", R(rawequal(print, msgprint)), R(true))
check("msgbox is vesk.msgbox", R(rawequal(msgbox, vesk.msgbox)), R(true))
for _, alias in ipairs({"run", "createprocess", "open"}) do
  check("exec alias " .. alias, R(rawequal(vesk.exec, vesk[alias])), R(true))
end

local names, functions = 0, {}
for name, value in pairs(vesk) do
  names = names + 1
  functions[value] = true
  check("vesk." .. name .. " is a function", R(type(value)), R("function"))
end
local distinct = 0
for _ in pairs(functions) do distinct = distinct + 1 end
check("names", R(names), R(26))
check("distinct functions", R(distinct), R(23))

check("loaded module", R(rawequal(package.loaded.vesk, vesk)), R(true))
vesk.marker = "kept"
local required = require("vesk")
check("require gives the same table", R(rawequal(required, vesk), required.marker), R(true, "kept"))

for _, library in ipairs({"_G", "package", "coroutine", "table", "io", "os", "string", "math", "utf8", "debug"}) do
  check("standard library " .. library, R(type(package.loaded[library])), R("table"))
end
check("global io", R(rawequal(io, package.loaded.io)), R(true))
)lua"));
  ExpectChecksPassed();

  // The opener called again on the same state does not build a second table.
  std::lock_guard<std::mutex> guard(ScriptHost::Lock());
  // The state may be used only under the lock, which is why the guard is taken before it is
  // fetched.
  lua_State* L = ScriptHost::State();
  ASSERT_NE(L, nullptr);
  const int top = lua_gettop(L);
  // The opener leaves the table on top of the stack. Finding the marker that the script stored
  // shows it is the same table and not a new one.
  ASSERT_EQ(luaopen_vesk(L), 1);
  lua_getfield(L, -1, "marker");
  EXPECT_STREQ(lua_tostring(L, -1), "kept");
  lua_settop(L, top);
}

TEST_F(ScriptHostTest, OpenerIsExportedByName) {
  // Lookup by name works only if the symbol is exported unmangled from the running program, which
  // is what a Lua module loader relies on.
  void* found = dlsym(RTLD_DEFAULT, "luaopen_vesk");
  EXPECT_EQ(found, reinterpret_cast<void*>(&luaopen_vesk));
}

TEST_F(ScriptHostTest, LanguageNameFollowsTheSystemLanguage) {
  // Loading without a path still gives a state with the host functions, and getlanguage is one of
  // them.
  ASSERT_TRUE(ScriptHost::LoadScript());
  const char* saved = std::getenv("LC_ALL");
  // The text is copied because setenv below may invalidate the pointer that getenv returned.
  const std::string savedValue = saved ? saved : "";
  struct Case {
    const char* locale;
    std::string name;
  };
  const Case cases[] = {
      {"zh_HK.UTF-8", platform::Utf8ToAnsi("繁體中文")},
      {"zh_TW.UTF-8", platform::Utf8ToAnsi("繁體中文")},
      {"zh_CN.UTF-8", platform::Utf8ToAnsi("简体中文")},
      {"en_US.UTF-8", "English"},
  };
  // The script is not reloaded between the locales, so getlanguage has to look at the environment
  // on each call.
  for (const Case& c : cases) {
    setenv("LC_ALL", c.locale, 1);
    std::vector<std::string> results;
    ASSERT_TRUE(CallGlobal("getlanguage", {}, results));
    EXPECT_EQ(results, std::vector<std::string>{c.name}) << c.locale;
  }
  // A variable that was unset at the start is removed again; setting it to an empty text would
  // leave a different environment for later tests.
  if (saved) setenv("LC_ALL", savedValue.c_str(), 1);
  else unsetenv("LC_ALL");
}

// io.popen runs its command until the script's deadline instead of handing over a pipe;
// for the script it reads and closes as the standard one does.
TEST_F(ScriptHostTest, PopenGivesTheCommandsOutputOrInputAndItsStatus) {
  const std::string written = folder.File("written.txt");
  // close gives the three values of the standard library: true, "exit", 0 on success, and nil with
  // "exit" or "signal" and the number otherwise. The written file is opened only after close has
  // returned, because the command must have taken its input by then.
  ASSERT_TRUE(Load("local target = '" + written + "'\n" + R"lua(
local reader = io.popen('printf "one\\ntwo"')
check("lines", R(reader:read('l'), reader:read('l'), reader:read('l')), R("one", "two", nil))
check("closed with the status", R(reader:close()), R(true, "exit", 0))
check("failing command", R(io.popen('exit 3'):close()), R(nil, "exit", 3))
check("killed command", R(io.popen('kill -9 $$'):close()), R(nil, "signal", 9))
check("default mode", R(io.popen('echo hi'):read('a')), R("hi\n"))
check("a file handle", R(io.type(io.popen('true'))), R("file"))
check("bad mode", R(pcall(io.popen, 'true', 'rw')), R(false, "bad argument #2 to 'io.popen' (invalid mode)"))

local writer = io.popen("cat > '" .. target .. "'", 'w')
writer:write("kept ", 42)
check("written input", R(writer:close()), R(true, "exit", 0))
local file = io.open(target)
check("command got the input", R(file:read('a')), R("kept 42"))
file:close()
)lua"));
  ExpectChecksPassed();
}

TEST_F(ScriptHostTest, EveryBatchStartsWithAFreshState) {
  // Calling getparam sets a global besides the function itself. After the next load both must be
  // nil, so nothing a script stored in globals carries over.
  ASSERT_TRUE(Load("function getparam() leftover = 'from the last batch' end\n"));
  std::vector<std::string> results;
  ASSERT_TRUE(CallGlobal("getparam", {}, results));
  ASSERT_TRUE(Load("check('leftover', R(leftover, getparam), R(nil, nil))\n", "next.txt"));
  ExpectChecksPassed();

  ASSERT_TRUE(ScriptHost::LoadScript());
  std::lock_guard<std::mutex> guard(ScriptHost::Lock());
  lua_State* L = ScriptHost::State();
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(lua_getglobal(L, "vesk"), LUA_TTABLE);
  lua_pop(L, 1);
}

TEST_F(ScriptHostTest, CallersNeverOverlapInsideTheState) {
  // The sleep keeps a call inside the function for a while. If a second thread got in during that
  // time, inside would reach 2 and overlaps would count it.
  ASSERT_TRUE(Load(R"lua(
inside, overlaps, calls = 0, 0, 0
function getparam()
  inside = inside + 1
  if inside > 1 then overlaps = overlaps + 1 end
  vesk.sleep(5)
  inside = inside - 1
  calls = calls + 1
  return "done"
end
)lua"));
  constexpr int kCallsPerThread = 10;
  auto worker = [this] {
    for (int i = 0; i < kCallsPerThread; ++i) {
      std::vector<std::string> results;
      EXPECT_TRUE(CallGlobal("getparam", {}, results));
    }
  };
  std::thread first(worker);
  std::thread second(worker);
  first.join();
  second.join();
  // Both threads are joined by now, so the counters are final: two threads with 10 calls give
  // calls = 20, and overlaps must still be 0.
  std::lock_guard<std::mutex> guard(ScriptHost::Lock());
  lua_State* L = ScriptHost::State();
  lua_getglobal(L, "overlaps");
  lua_getglobal(L, "calls");
  // overlaps was pushed first and so lies at -2, below calls at -1.
  EXPECT_EQ(lua_tointeger(L, -2), 0);
  EXPECT_EQ(lua_tointeger(L, -1), 2 * kCallsPerThread);
  lua_pop(L, 2);
}

TEST_F(ScriptHostTest, LoadingWaitsForTheCallerThatHoldsTheLock) {
  ASSERT_TRUE(Load("generation = 1\n"));
  const std::string next = folder.Write("second.txt", "generation = 2\n");
  std::atomic<bool> loaded{false};
  // Declared outside the block so that it can be joined after the guard is gone. Joining while
  // holding the lock would deadlock, as the loader is waiting for that very lock.
  std::thread loader;
  {
    std::lock_guard<std::mutex> guard(ScriptHost::Lock());
    lua_State* before = ScriptHost::State();
    loader = std::thread([&] {
      ScriptHost::LoadScript(next);
      loaded = true;
    });
    // Gives the loader time to start and reach the lock; without the pause the checks below could
    // pass before it had tried.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // While the lock is held the state is neither replaced nor closed under the caller.
    EXPECT_FALSE(loaded);
    EXPECT_EQ(ScriptHost::State(), before);
    lua_getglobal(before, "generation");
    EXPECT_EQ(lua_tointeger(before, -1), 1);
    lua_pop(before, 1);
  }
  loader.join();
  std::lock_guard<std::mutex> guard(ScriptHost::Lock());
  // The state is fetched anew, because the load has replaced the one that before pointed to.
  lua_getglobal(ScriptHost::State(), "generation");
  EXPECT_EQ(lua_tointeger(ScriptHost::State(), -1), 2);
  lua_pop(ScriptHost::State(), 1);
}

}  // namespace
