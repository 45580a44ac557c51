#pragma once
// Rewrites the leading folder of paths, for workers that mount the shared files
// somewhere else than the machine that listed them: "/srv/media=/mnt/media" turns
// "/srv/media/in/a.mkv" into "/mnt/media/in/a.mkv". Only whole path components match,
// so "/srv/media2/…" is left alone; of several rules the longest matching "from" wins.
#include <string>
#include <vector>

namespace convert {

struct JobLine;

class PathMap {
 public:
  // "FROM=TO" with both sides absolute. False with a reason in error otherwise.
  bool Add(const std::string& rule, std::string& error);
  bool Empty() const { return rules_.empty(); }

  std::string Apply(const std::string& path) const;
  // The source and output, and every argv element that names one of them.
  void Apply(JobLine& job) const;

 private:
  struct Rule {
    std::string from;
    std::string to;
  };
  std::vector<Rule> rules_;
};

}  // namespace convert
