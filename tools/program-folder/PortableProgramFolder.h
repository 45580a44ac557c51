#pragma once
// Lays out a portable program folder as scripts/assemble-dist.sh does for run.sh: the
// shipped data/ (and lang/), a link "ffmpeg" to the converter and a link "tovanix-probe" to
// this build's probe service. The window tests, the window pictures and the benchmarks
// each run the program's code from such a folder of their own.
#include <string>

namespace program_folder {

struct Contents {
  bool languages = true;                        // lang/ beside data/
  std::string converter = "/usr/bin/ffmpeg";    // the "ffmpeg" link's target; empty: none
  bool probeService = true;                     // a "tovanix-probe" link to this build's
};

// folder exists and ends with "/"; sourceRoot is the source tree, ending with "/". False
// with the reason in error.
bool LayOut(const std::string& folder, const std::string& sourceRoot, const Contents& contents, std::string& error);

// The probe service this build tree made.
std::string BuiltProbeService();

}  // namespace program_folder
