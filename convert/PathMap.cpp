/*
 * Parses FROM=TO rules and swaps the leading folder of paths by them. Add stores both sides
 * without trailing slashes, and Apply relies on that form when it compares prefixes and joins the
 * remainder. A path that no rule matches comes back unchanged.
 */
#include "convert/PathMap.h"

#include "convert/JobLine.h"

namespace convert {
namespace {

// A lone "/" is kept, so the root stays a valid folder.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

bool PathMap::Add(const std::string& rule, std::string& error) {
  const size_t equals = rule.find('=');
  if (equals == std::string::npos) {
    error = "--path-map needs FROM=TO, not \"" + rule + "\"";
    return false;
  }
  Rule parsed{WithoutTrailingSlashes(rule.substr(0, equals)), WithoutTrailingSlashes(rule.substr(equals + 1))};
  if (parsed.from.empty() || parsed.from[0] != '/' || parsed.to.empty() || parsed.to[0] != '/') {
    error = "--path-map needs two absolute folders, FROM=TO, not \"" + rule + "\"";
    return false;
  }
  rules_.push_back(parsed);
  return true;
}

std::string PathMap::Apply(const std::string& path) const {
  const Rule* best = nullptr;
  for (const Rule& rule : rules_) {
    const bool root = rule.from == "/";
    const bool matches = root ? path.rfind('/', 0) == 0
                              : path.compare(0, rule.from.size(), rule.from) == 0 &&
                                    (path.size() == rule.from.size() || path[rule.from.size()] == '/');
    // Strictly longer, so of two rules with the same "from" the one added first wins.
    if (matches && (!best || rule.from.size() > best->from.size())) best = &rule;
  }
  if (!best) return path;
  // For the root rule the path's own slash is kept: "/=/mnt" turns "/a" into "/mnt/a".
  const std::string rest = path.substr(best->from == "/" ? 0 : best->from.size());
  if (best->to == "/") return rest.empty() ? "/" : rest;
  return best->to + rest;
}

void PathMap::Apply(JobLine& job) const {
  if (rules_.empty()) return;
  // Arguments go first, because they are compared with the source and output as they were before
  // mapping.
  for (std::string& argument : job.argv) {
    if (argument == job.source || argument == job.output) argument = Apply(argument);
  }
  job.source = Apply(job.source);
  job.output = Apply(job.output);
}

}  // namespace convert
