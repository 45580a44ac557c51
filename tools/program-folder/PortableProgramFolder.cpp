/*
 * Builds the program folder in a fixed order: data, languages, converter link, probe link. The
 * steps are chained with && and share one error code, so the first failure ends the work and its
 * reason is the one reported.
 */
#include "tools/program-folder/PortableProgramFolder.h"

#include <filesystem>

namespace program_folder {

namespace fs = std::filesystem;

std::string BuiltProbeService() { return TOVANIX_PROBE_PATH; }

bool LayOut(const std::string& folder, const std::string& sourceRoot, const Contents& contents, std::string& error) {
  std::error_code ec;
  const auto copy = [&](const char* name) {
    fs::create_directories(folder + name, ec);
    if (!ec) fs::copy(sourceRoot + name, folder + name, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
  };
  const auto link = [&](const std::string& target, const char* name) {
    // A symlink cannot be created over an existing name, so the old link goes first and a folder
    // can be laid out again.
    fs::remove(folder + name, ec);
    fs::create_symlink(target, folder + name, ec);
    return !ec;
  };
  const bool done = copy("data") && (!contents.languages || copy("lang")) &&
                    (contents.converter.empty() || link(contents.converter, "ffmpeg")) &&
                    (!contents.probeService || link(BuiltProbeService(), "tovanix-probe"));
  if (!done) error = folder + ": " + ec.message();
  return done;
}

}  // namespace program_folder
