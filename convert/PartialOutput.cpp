#include "convert/PartialOutput.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/Log.h"

namespace convert {
namespace {

// File names longer than this are refused by the file system.
constexpr size_t kNameLimit = 255;

std::atomic<unsigned> g_partCounter{0};

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ".<stem>.part-<pid>-<n>" with an optional ".<extension>" (no further dot), as the
// constructor makes it.
bool IsHiddenPartName(const std::string& name) {
  if (name.size() < 2 || name.front() != '.') return false;
  const size_t tag = name.rfind(".part-");
  if (tag == std::string::npos || tag == 0) return false;
  std::string rest = name.substr(tag + 6);
  const size_t dot = rest.find('.');
  if (dot != std::string::npos) {
    if (rest.find('.', dot + 1) != std::string::npos) return false;
    rest.resize(dot);
  }
  const size_t dash = rest.find('-');
  return dash != std::string::npos && AllDigits(rest.substr(0, dash)) && AllDigits(rest.substr(dash + 1));
}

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

void PartialOutput::RemoveStaleLeftovers(const std::string& folder) {
  namespace fs = std::filesystem;
  const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!IsHiddenPartName(name) || !entry->is_regular_file(error)) continue;
    const auto written = entry->last_write_time(error);
    if (!error && written < dayAgo) fs::remove(entry->path(), error);
    error.clear();
  }
}

}  // namespace convert
