#include "convert/PartialOutput.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "app/Log.h"

namespace convert {
namespace {

// File names longer than this are refused by the file system.
constexpr size_t kNameLimit = 255;

std::atomic<unsigned> g_partCounter{0};

}  // namespace

PartialOutput::PartialOutput(std::string finalPath) : finalPath_(std::move(finalPath)) {
  const size_t slash = finalPath_.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : finalPath_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? finalPath_ : finalPath_.substr(slash + 1);
  const size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  // The process id and a counter keep two runs of this program, and two jobs of one
  // batch, apart.
  const std::string tag = ".part-" + std::to_string(getpid()) + "-" + std::to_string(g_partCounter.fetch_add(1));
  const size_t fixed = 1 + tag.size() + extension.size();
  if (fixed + stem.size() > kNameLimit) stem.resize(kNameLimit > fixed ? kNameLimit - fixed : 0);
  path_ = folder + "." + stem + tag + extension;
}

PartialOutput::~PartialOutput() {
  if (!committed_) unlink(path_.c_str());
}

std::string PartialOutput::Commit() {
  if (std::rename(path_.c_str(), finalPath_.c_str()) != 0) {
    return "cannot rename \"" + path_ + "\" to \"" + finalPath_ + "\": " + app::SystemErrorText();
  }
  committed_ = true;
  return {};
}

}  // namespace convert
