#pragma once
// --print-commands: each job's converter command as one JSON line
//   {"source":"…","output":"…","argv":["…",…]}
// worked out exactly as a batch would (active script, output names, built-in arguments),
// but nothing is converted, so another runner (GNU parallel, a cluster's job array) can run
// the lines wherever the files are. The output is written straight to its final name.
#include <cstdio>
#include <string>

#include "convert/BatchScheduler.h"

namespace convert {
class JobList;
}

namespace cli {

// A JSON string literal (quotes included). Bytes from 0x80 up pass unchanged, so UTF-8
// names stay readable; control characters, quotes and backslashes are escaped.
std::string JsonString(const std::string& text);

// Prints a line per listed job and makes the output folder, so the lines run as they are.
// Returns the number of lines printed.
size_t PrintCommands(convert::JobList& jobs, const convert::BatchRequest& request, FILE* out);

}  // namespace cli
