#pragma once
// Splitting a command-line text into an argument vector with the Windows rules, so texts
// written for the Windows program (scripts, openers) mean the same here.
#include <string>
#include <vector>

namespace platform {

// Blanks and tabs separate arguments outside quotes; a double quote toggles quoting;
// 2n backslashes before a quote give n backslashes and the quote toggles, 2n+1 give n
// backslashes and a literal quote; other backslashes are literal; "" inside quotes is a
// literal quote. The first argument (the program) follows the simpler program-name rule:
// it runs to the next blank outside quotes, quotes removed, backslashes literal.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace platform
