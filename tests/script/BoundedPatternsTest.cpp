/*
 * Checks the bounded versions of Lua's pattern functions from two sides. The first suite turns
 * each table entry into one line of Lua, and the comparison chunk loaded by its fixture hands back
 * two texts that must be equal. The second suite runs patterns with enormous backtracking in a
 * state armed with a 200 ms limit and expects the script's time-out error. There the call runs on
 * a second thread, so the test can still react if it never ends.
 */
#include "script/BoundedPatterns.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

#include "script/ScriptLimits.h"
#include "tests/support/PatternComparison.h"

namespace {

class BoundedPatternsTest : public ::testing::Test {
 protected:
  BoundedPatternsTest() : L(luaL_newstate()) {
    luaL_openlibs(L);
    // Lets Lua code swap the bounded functions in when it chooses, instead of finding them there
    // from the start. The lambda captures nothing, as it must to convert to a plain lua_CFunction,
    // and 0 tells Lua that it returns no results.
    lua_register(L, "install", [](lua_State* state) {
      script::InstallBoundedPatterns(state);
      return 0;
    });
    // The fatal ASSERT macros return from the function and so cannot be used in a constructor; a
    // chunk that fails to load is recorded as a plain failure instead.
    if (luaL_dostring(L, testing_support::kPatternComparison) != LUA_OK) ADD_FAILURE() << lua_tostring(L, -1);
  }
  ~BoundedPatternsTest() override { lua_close(L); }

  lua_State* L;
};

TEST_F(BoundedPatternsTest, EveryCallGivesWhatTheLibraryGives) {
  struct Case {
    const char* function;
    // Escapes are written with a doubled backslash so that Lua decodes them, not C++. A real NUL
    // byte in this C string would end it early and cut the chunk short.
    const char* arguments;  // Lua expressions
  };
  const Case cases[] = {
      // Plain and special searches, start positions from either end, past the end.
      {"find", "'hello world', 'o w'"},
      {"find", "'hello', 'l+'"},
      {"find", "'hello', 'l', -2"},
      {"find", "'hello', 'l', -20"},
      {"find", "'hello', 'l', 10"},
      {"find", "'hello', '', 6"},
      {"find", "'hello', '', 7"},
      {"find", "'a.b', '.', 1, true"},
      {"find", "'a+b', '+', 1, false"},
      {"find", "'a\\0b\\0c', '\\0c'"},
      {"find", "'a\\0b', '%z'"},
      {"find", "'key = value', '(%w+)%s*=%s*(%w+)'"},
      {"find", "'aaa', '^a'"},
      {"find", "'baa', '^a'"},
      {"find", "'abc', 'c$'"},
      {"find", "'a$c', '$c'"},
      {"find", "12345, 34"},
      // Classes, sets, ranges, negations, frontiers, balances, back references.
      {"match", "'  x  ', '()x()'"},
      {"match", "'THE (quick) fox', '%((%a+)%)'"},
      {"match", "'f(a(b)c) d', '%b()'"},
      {"match", "'THE quick', '%f[%a]%a+', 4"},
      {"match", "'end', '%f[%z]'"},
      {"match", "'x-9_Z', '[%w_%-]+'"},
      {"match", "'abc]d', '[]a-c]+'"},
      {"match", "'abc', '[^a]+'"},
      {"match", "'a-z', '[z-a]'"},
      {"match", "'\\t\\n A1;', '%s+%u%d%p'"},
      {"match", "'\\200\\255', '[\\128-\\255]+'"},
      {"match", "'abab', '(ab)%1'"},
      {"match", "'aaa', '^(a-)a$'"},
      {"match", "'aaab', 'a-b'"},
      {"match", "'aaab', 'a*ab'"},
      {"match", "'ab', 'a?b?c?'"},
      {"match", "'1920x1080', '^(%d+)x(%d+)$'"},
      {"match", "'x', '()'"},
      // Malformed patterns: the same errors.
      {"match", "'x', '%'"},
      {"match", "'x', '[a'"},
      {"match", "'x', '[a%'"},
      {"match", "'x', '(x'"},
      {"match", "'x', 'x)'"},
      {"match", "'x', '%1'"},
      {"match", "'xx', '(x%1)'"},
      {"match", "'x', '%b'"},
      {"match", "'x', '%fx'"},
      {"match", "'x', string.rep('()', 33)"},
      {"match", "string.rep('a', 300), string.rep('a?', 300)"},
      {"match", "{}, 'x'"},
      {"match", "'x'"},
      // Substitutions by text, table and function, limits, anchors, empty matches.
      {"gsub", "'hello world', 'o', '0'"},
      {"gsub", "'hello world', '(o)', '[%1%1]'"},
      {"gsub", "'abc', '%w', '%0%0%%'"},
      {"gsub", "'abc', '', '-'"},
      {"gsub", "'abc', 'b*', '-'"},
      {"gsub", "'abc', 'x*', '-'"},
      {"gsub", "'hello', 'l', {l = 'L'}"},
      {"gsub", "'hello', 'l', {l = 7}"},
      {"gsub", "'hello', 'l', function(c) return nil end"},
      {"gsub", "'hello', '(l)(l)', function(a, b) return b .. a end"},
      {"gsub", "'hello', '()l', '%1'"},
      {"gsub", "'hello', 'l', '%2'"},
      {"gsub", "'hello', 'l', '%'"},
      {"gsub", "'hello', 'l', '%x'"},
      {"gsub", "'hello', 'l', true"},
      {"gsub", "'hello', 'l', {l = true}"},
      {"gsub", "'hello', 'l', function() error('from the function') end"},
      {"gsub", "'abc', '^a', 'x'"},
      {"gsub", "'abc', '^b', 'x'"},
      {"gsub", "'aaa', 'a', 'b', 2"},
      {"gsub", "'aaa', 'a', 'b', 0"},
      {"gsub", "'aaa', 'a', 'b', -1"},
      {"gsub", "'x = 1, y = 2', '(%w+) = (%w+)', '%2 = %1'"},
      {"gsub", "'a b', '%s', 5"},
      // Iteration, empty matches after a match, an anchor sign that is no anchor here.
      {"gmatch", "'one two  three', '%a+'"},
      {"gmatch", "'abc', ''"},
      {"gmatch", "'abc', 'b*'"},
      {"gmatch", "'k=v, a=b', '(%w+)=(%w+)'"},
      {"gmatch", "'^a^a', '^a'"},
      {"gmatch", "'a1b2', '()%d()'"},
      {"gmatch", "'x', '[x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.function) + "(" + c.arguments + ")");
    // For the entry "'hello', 'l', -2" the chunk reads: return compare('find', 'hello', 'l', -2).
    // The start -2 counts from the end, position 4 of 5, where the second l stands.
    const std::string chunk = std::string("return compare('") + c.function + "', " + c.arguments + ")";
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), lua_tostring(L, -2));
    // All cases share one state, so the two result texts are dropped here; otherwise they would
    // pile up on the Lua stack from case to case.
    lua_settop(L, 0);
  }
}

// A pattern that backtracks for hours, under a deadline: the call ends with the script's
// time-out, whichever function runs it, and even a pcall of the script cannot keep it.
TEST(BoundedPatternsDeadlineTest, BacktrackingStopsAtTheDeadline) {
  // Each subject lacks the last character its pattern asks for, so a match can fail only after
  // every way of sharing the text among the repeats has been tried. Together the calls go through
  // find, match, gmatch and gsub, as methods and as library functions.
  const char* calls[] = {
      "string.rep('a', 5000):find('.-.-.-.-.-b')",
      "string.match(string.rep('a', 5000), 'a*a*a*a*a*b')",
      "for _ in string.rep('a', 5000):gmatch('(.-)(.-)(.-)(.-)b') do end",
      "string.gsub(string.rep('ab', 3000), '[ab]-[ab]-[ab]-[ab]-c', '')",
      "string.rep('a', 5000):find(string.rep('a?', 150) .. 'b')",
      "while true do pcall(string.find, string.rep('a', 5000), '.-.-.-.-.-b') end",
  };
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    // Every call gets its own limits and its own state, so a deadline that has passed for one
    // cannot end the next. The limits are declared before the state and outlive it.
    script::ScriptLimits limits;
    limits.SetLimits(std::chrono::milliseconds(200), 64u << 20);
    lua_State* L = limits.NewState();
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    script::InstallBoundedPatterns(L);
    ASSERT_EQ(luaL_loadstring(L, call), LUA_OK);
    // Armed last, after the libraries are open and the chunk is compiled, so that the 200 ms are
    // there for the run itself.
    limits.Arm(L);
    // Generous: the cap only tells a hang from a slow machine.
    auto run = std::async(std::launch::async, [L] { return lua_pcall(L, 0, 0, 0); });
    if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << "the pattern still runs";
      // The future of std::async waits for its task when destroyed, so leaving the test normally
      // would hang too. _Exit ends the process without running destructors.
      std::_Exit(1);
    }
    // get() also waits for the worker to finish with the state, which two threads must not use at
    // once. Only then is the error message read from the stack.
    EXPECT_EQ(run.get(), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(L, -1), "script took too long");
    limits.Disarm(L);
    lua_close(L);
  }
}

}  // namespace
