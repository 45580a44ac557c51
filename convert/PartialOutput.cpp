/*
 * Gives a job a hidden output file beside its final path and clears away such files left by
 * earlier runs. The constructor fixes the hidden name, Commit renames it over the final one, and
 * the destructor unlinks it if no rename succeeded. Both cleanup routines list a folder and
 * consider only names that IsOwnHiddenName can rebuild exactly; one then judges a file abandoned
 * by its age, the other by whether its process still exists.
 */
#include "convert/PartialOutput.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/Log.h"
#include "convert/StableHash.h"

namespace convert {
namespace {

// File names longer than this are refused by the file system.
constexpr size_t kNameLimit = 255;

std::atomic<unsigned> g_partCounter{0};

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The check over a hidden name's other parts: not a secret, only a mark no name written
// by hand carries by chance.
std::string CheckCode(const std::string& stem, const std::string& counters, const std::string& extension) {
  // Changing this text or its order changes every check, and hidden files left by earlier runs
  // would no longer be recognised.
  const uint64_t hash = StableHash("tovanix partial output\n" + stem + '\n' + counters + '\n' + extension);
  char code[9];
  // Folds the upper half of the hash into the lower, giving 8 digits and the closing zero that
  // fill the buffer.
  std::snprintf(code, sizeof code, "%08x", static_cast<unsigned>(hash ^ (hash >> 32)));
  return code;
}

std::string HiddenName(const std::string& stem, const std::string& counters, const std::string& extension) {
  return "." + stem + ".part-" + counters + "-" + CheckCode(stem, counters, extension) + extension;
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
  const std::string counters = std::to_string(getpid()) + "-" + std::to_string(g_partCounter.fetch_add(1));
  // The check is 8 digits whatever the stem, so an empty stem gives the exact length of the rest.
  // With process 4321, counter 0 and ".mp4" that is 26, which leaves 229 bytes for the stem.
  const size_t fixed = HiddenName("", counters, extension).size();
  // The comparison keeps the unsigned subtraction from wrapping when the fixed part alone exceeds
  // the limit; the stem is then empty.
  if (fixed + stem.size() > kNameLimit) stem.resize(kNameLimit > fixed ? kNameLimit - fixed : 0);
  path_ = folder + HiddenName(stem, counters, extension);
}

PartialOutput::~PartialOutput() {
  if (!committed_) unlink(path_.c_str());
}

std::string PartialOutput::Commit() {
  if (std::rename(path_.c_str(), finalPath_.c_str()) != 0) {
    return "cannot rename \"" + path_ + "\" to \"" + finalPath_ + "\": " + app::SystemErrorText();
  }
  // Set only after the rename succeeded, so a failed Commit still leaves the hidden file to the
  // destructor.
  committed_ = true;
  return {};
}

bool PartialOutput::IsOwnHiddenName(const std::string& name, const std::string& extension) {
  const std::string suffix = extension.empty() ? std::string() : "." + extension;
  // Room for the dot, one more character and the suffix; the subtractions below rely on it.
  if (name.size() < 2 + suffix.size() || name.front() != '.') return false;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  const std::string body = name.substr(1, name.size() - 1 - suffix.size());
  // The last tag counts, since the stem may itself contain ".part-".
  const size_t tag = body.rfind(".part-");
  if (tag == std::string::npos) return false;
  const std::string rest = body.substr(tag + 6);
  const size_t firstDash = rest.find('-');
  const size_t lastDash = rest.rfind('-');
  // Two different dashes are needed, as in "4321-0-" before the check: the first parts process id
  // and counter, the last sets off the check.
  if (firstDash == std::string::npos || lastDash == firstDash) return false;
  const std::string counters = rest.substr(0, lastDash);
  if (!AllDigits(counters.substr(0, firstDash)) || !AllDigits(counters.substr(firstDash + 1))) return false;
  // Rebuilding the whole name also checks the check's digits and case.
  return name == HiddenName(body.substr(0, tag), counters, suffix);
}

void PartialOutput::RemoveStaleLeftovers(const std::string& folder, const std::string& extension) {
  namespace fs = std::filesystem;
  const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!IsOwnHiddenName(name, extension) || !entry->is_regular_file(error)) continue;
    const auto written = entry->last_write_time(error);
    if (!error && written < dayAgo) fs::remove(entry->path(), error);
    // An error on one file, such as one that vanished meanwhile, must not end the loop, whose
    // condition tests the same variable.
    error.clear();
  }
}

void PartialOutput::RemoveLeftoversOf(const std::string& finalPath) {
  namespace fs = std::filesystem;
  const fs::path final(finalPath);
  const std::string name = final.filename().string();
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  std::error_code error;
  for (fs::directory_iterator entry(final.parent_path(), error), end; !error && entry != end; entry.increment(error)) {
    const std::string hidden = entry->path().filename().string();
    if (!IsOwnHiddenName(hidden, extension)) continue;
    const size_t tag = hidden.rfind(".part-");
    const std::string hiddenStem = hidden.substr(1, tag - 1);
    // A long stem was cut to fit the name limit.
    if (hiddenStem != stem && !(hidden.size() == kNameLimit && stem.rfind(hiddenStem, 0) == 0)) continue;
    // atoll stops at the dash after the process id.
    const pid_t pid = static_cast<pid_t>(std::atoll(hidden.c_str() + tag + 6));
    // Signal 0 only tests for existence. Any failure but ESRCH, such as a missing permission,
    // means the process may be alive, so its file stays.
    if (pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH)) continue;
    fs::remove(entry->path(), error);
    error.clear();
  }
}

}  // namespace convert
