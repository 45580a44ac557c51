/*
 * Runs test scripts in the real script host and carries their outcome over to GoogleTest. Load
 * puts a Lua check helper in front of the script body; the checks run while the script loads and
 * collect mismatches in the global table failures, which ExpectChecksPassed then reads. CallGlobal
 * calls a function of the loaded script directly. Both take the host's lock before touching its
 * state and put the stack back to its old height.
 */
#include "tests/script/LuaScriptTest.h"

#include <lauxlib.h>
#include <lua.h>

#include "app/MessageBoxService.h"
#include "platform/CodePage.h"
#include "script/ScriptHost.h"

namespace testing_support {
namespace {

// Comparing up to the larger n catches a missing or extra nil: R() has n = 0, R(nil) has n = 1.
// Lua holds 5 == 5.0 to be true, so math.type is compared as well. Tables are equal only when they
// are the same table.
const char* const kCheckHelper = R"lua(
failures = {}
local function describe(v)
  if type(v) == "string" then return string.format("%q", v) end
  if math.type(v) then return tostring(v) .. " (" .. math.type(v) .. ")" end
  return tostring(v)
end
function R(...) return table.pack(...) end
function check(label, got, want)
  local same = got.n == want.n
  for i = 1, math.max(got.n, want.n) do
    local a, b = got[i], want[i]
    if type(a) ~= type(b) or a ~= b or math.type(a) ~= math.type(b) then same = false end
  end
  if not same then
    local g, w = {}, {}
    for i = 1, got.n do g[i] = describe(got[i]) end
    for i = 1, want.n do w[i] = describe(want[i]) end
    failures[#failures + 1] = label .. ": got (" .. table.concat(g, ", ") .. "), want (" ..
                              table.concat(w, ", ") .. ")"
  end
end
)lua";

}  // namespace

void RecordingNotices::ShowStatusLine(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  statusLines_.push_back(text);
}

std::vector<std::string> RecordingNotices::StatusLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return statusLines_;
}

LuaScriptTest::LuaScriptTest() {
  app::SetNotifyHandler(&notices);
  app::HeadlessMessageBoxes().Clear();
}

// The body runs before the members are destroyed, so the handler is detached while notices still
// exists.
LuaScriptTest::~LuaScriptTest() {
  app::SetNotifyHandler(nullptr);
  platform::SetAnsiCodePageForTesting("");
  // Leave no state behind that points into this test's folder.
  script::ScriptHost::LoadScript();
}

bool LuaScriptTest::Load(const std::string& body, const std::string& relative) {
  const std::string path = folder.Write(relative, std::string(kCheckHelper) + body);
  return script::ScriptHost::LoadScript(path);
}

void LuaScriptTest::ExpectChecksPassed() {
  std::lock_guard<std::mutex> guard(script::ScriptHost::Lock());
  lua_State* L = script::ScriptHost::State();
  ASSERT_NE(L, nullptr);
  const int top = lua_gettop(L);
  lua_getglobal(L, "failures");
  ASSERT_TRUE(lua_istable(L, -1)) << "the script did not run its checks";
  const lua_Integer count = luaL_len(L, -1);
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_geti(L, -1, i);
    ADD_FAILURE() << lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  lua_settop(L, top);
}

bool LuaScriptTest::CallGlobal(const std::string& name, const std::vector<std::string>& arguments,
                               std::vector<std::string>& results) {
  results.clear();
  std::lock_guard<std::mutex> guard(script::ScriptHost::Lock());
  lua_State* L = script::ScriptHost::State();
  if (!L) return false;
  const int top = lua_gettop(L);
  lua_getglobal(L, name.c_str());
  for (const std::string& argument : arguments) lua_pushlstring(L, argument.data(), argument.size());
  const bool ok = lua_pcall(L, static_cast<int>(arguments.size()), LUA_MULTRET, 0) == LUA_OK;
  // The call has replaced the function and its arguments by its results, or by one error message,
  // so these begin just above the old top. With top = 0 and two results, i takes 1 and 2.
  for (int i = top + 1; i <= lua_gettop(L); ++i) {
    size_t length = 0;
    // Pushes the converted text as an extra value, which is popped before the loop reads the stack
    // height again. The length keeps text with embedded NUL bytes whole.
    const char* text = luaL_tolstring(L, i, &length);
    results.emplace_back(text, length);
    lua_pop(L, 1);
  }
  lua_settop(L, top);
  return ok;
}

}  // namespace testing_support
