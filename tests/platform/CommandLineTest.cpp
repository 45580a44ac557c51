#include "platform/CommandLine.h"

#include <gtest/gtest.h>

using Args = std::vector<std::string>;

TEST(CommandLineTest, WindowsArgumentRules) {
  struct Case {
    std::string line;
    Args expected;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"prog a b", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\x.exe\" -i \"my file.mp4\"", {"C:\\Program Files\\x.exe", "-i", "my file.mp4"}},
      {"p a\\\\b", {"p", "a\\\\b"}},                 // backslashes not before a quote are literal
      {"p \"a\\\"b\"", {"p", "a\"b"}},                // \" is a literal quote
      {"p \"a\\\\\" b", {"p", "a\\", "b"}},           // \\" gives one backslash, quote closes
      {"p \"\"", {"p", ""}},                          // empty quoted argument
      {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},  // "" inside quotes
      {"p\ta\t\tb", {"p", "a", "b"}},
      {"\"pr og\"x y", {"pr ogx", "y"}},
      {"p a\"b c\"d", {"p", "ab cd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(platform::SplitCommandLine(c.line), c.expected);
  }
}
