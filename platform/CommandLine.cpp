/*
 * Cuts a line into arguments in one pass with a single index: first the program name under its
 * simple rule, then a loop that gathers one argument per round. A line of blanks gives an empty
 * vector.
 */
#include "platform/CommandLine.h"

namespace platform {

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = line.size();
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };

  while (i < n && isBlank(line[i])) ++i;
  if (i >= n) return args;

  // The program name: quotes group, backslashes are plain characters.
  std::string program;
  bool quoted = false;
  for (; i < n; ++i) {
    char c = line[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && isBlank(c)) break;
    program += c;
  }
  args.push_back(program);

  for (;;) {
    while (i < n && isBlank(line[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool inQuotes = false;
    while (i < n) {
      char c = line[i];
      if (c == '\\') {
        size_t backslashes = 0;
        while (i < n && line[i] == '\\') {
          ++backslashes;
          ++i;
        }
        // Three backslashes and a quote give one backslash and a literal quote. After an even
        // count the quote is left in place, and the next round toggles quoting with it.
        if (i < n && line[i] == '"') {
          arg.append(backslashes / 2, '\\');
          if (backslashes % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(backslashes, '\\');
        }
        continue;
      }
      if (c == '"') {
        if (inQuotes && i + 1 < n && line[i + 1] == '"') {
          arg += '"';
          i += 2;
          continue;
        }
        inQuotes = !inQuotes;
        ++i;
        continue;
      }
      if (!inQuotes && isBlank(c)) break;
      arg += c;
      ++i;
    }
    // Reached for a bare pair of quotes too, which gives an empty argument.
    args.push_back(arg);
  }
  return args;
}

}  // namespace platform
