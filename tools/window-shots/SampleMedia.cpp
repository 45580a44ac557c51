#include "SampleMedia.h"

#include <fstream>
#include <vector>

#include "platform/ChildProcess.h"

namespace window_shots {

bool MakeClip(const std::string& converter, const std::string& path, const std::string& size, int seconds) {
  std::vector<std::string> argv = {converter, "-hide_banner", "-loglevel", "error", "-nostdin"};
  if (!size.empty()) {
    // A low frame rate keeps long clips quick to make; their length is what keeps a
    // conversion running long enough to be pictured.
    argv.insert(argv.end(), {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=10"});
  }
  argv.insert(argv.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100"});
  argv.insert(argv.end(), {"-t", std::to_string(seconds)});
  if (!size.empty()) argv.insert(argv.end(), {"-pix_fmt", "yuv420p"});
  argv.insert(argv.end(), {"-y", path});
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.discardOutput = true;
  return child.Start(argv, options) && child.Wait() == 0;
}

bool MakeCorruptFile(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(4096, '\x5a');
  return static_cast<bool>(out);
}

}  // namespace window_shots
