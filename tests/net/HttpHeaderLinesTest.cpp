/*
 * Checks that header text is cut at line feeds, that empty pieces are dropped and that a carriage
 * return before the line feed stays in its line.
 */
#include "net/HttpHeaderLines.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpHeaderLinesTest, SplitAtLineFeedsWithoutEmptyLines) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"A: 1\n\nB: 2", {"A: 1", "B: 2"}},
      {"A: 1\nB: 2\n", {"A: 1", "B: 2"}},
      {"\n\n", {}},
      {"", {}},
      {"Only: one", {"Only: one"}},
      {"A: 1\r\nB: 2", {"A: 1\r", "B: 2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(net::SplitHeaderLines(c.text), c.lines) << c.text;
}

}  // namespace
