#pragma once
// --print-commands: each job's converter command as one job line (convert/JobLine.h)
//   {"v":1,"id":"…","source":"…","output":"…","duration":12.5,"argv":["…",…]}
// worked out exactly as a batch would (active script, output names, built-in arguments),
// but nothing is converted, so another runner (GNU parallel, a cluster's job array) can
// hand the lines to `tovanix-cli --run-job` wherever the files are.
#include <cstdio>

#include "convert/BatchScheduler.h"

namespace convert {
class JobList;
class PathMap;
}  // namespace convert

namespace cli {

// Prints a line per listed job and makes the output folder, so the lines run as they are.
// The path map rewrites the sources and outputs for workers that mount them elsewhere;
// a job's id is taken before, so it stays the same with any map. Returns the number of
// lines printed.
size_t PrintCommands(convert::JobList& jobs, const convert::BatchRequest& request, const convert::PathMap& pathMap,
                     FILE* out);

}  // namespace cli
