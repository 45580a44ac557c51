#pragma once
// string.find, string.match, string.gmatch and string.gsub for conversion scripts: the
// library's functions with the same arguments, results and errors, matched by
// PatternMatcher so that a pattern that backtracks without end stops at the script's
// deadline with "script took too long" instead of holding every worker.
struct lua_State;

namespace script {

// Puts the four functions into the string table (and so into every string's methods).
void InstallBoundedPatterns(lua_State* L);

}  // namespace script
