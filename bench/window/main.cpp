// bench_window: the real converter window under a long list, on Qt's offscreen platform.
//
//   bench_window [all] [--files N] [--previews N] [--cap SECONDS]
//     Runs the three parts below, each in a process of its own so its peak memory is its own.
//   bench_window import [--files N] [--converter PATH] [--cap SECONDS]
//     N empty media files (default 10000) dropped on the window: drop to the first row
//     painted, to the scan's end, to all rows listed and painted, to every probe's end; the
//     longest stretch the interface thread was busy; resident memory with every row and
//     after Clear; a wheel step over the full list. --converter links the
//     program folder's "ffmpeg" elsewhere (e.g. /bin/false: the window's own cost alone);
//     --cap ends the wait for the probes (default 3600 s) and prints the rate they ended at.
//   bench_window kept-start [--files N]
//     The window started with a kept queue of N rows (default 10000): from its creation to
//     its being shown with every kept row listed.
//   bench_window previews [--files N] [--empty 1]
//     N links to one 1920x1080 clip (default 1000), every probe ended, then the list paged
//     through from the top to the end: resident memory before, on the way, after and at the
//     peak. --empty 1: empty files, the rows' own share.
//
// Run it from a Release build on an otherwise idle machine; it prints whether compilers
// were running. The source tree (for data/) is found through TOVANIX_SOURCE, else the
// current folder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/window/ImportWindowBench.h"
#include "bench/window/KeptStartBench.h"
#include "bench/window/PreviewMemoryBench.h"
#include "bench/window/TimedApplication.h"
#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"

namespace {

int Usage() {
  std::fputs(
      "usage: bench_window [all] [--files N] [--previews N] [--cap SECONDS]\n"
      "       bench_window import [--files N] [--converter PATH] [--cap SECONDS]\n"
      "       bench_window previews [--files N] [--empty 1]\n"
      "       bench_window kept-start [--files N]\n"
      "The source tree (for data/) is found through TOVANIX_SOURCE, else the current folder.\n",
      stderr);
  return 2;
}

int RunPart(const std::vector<std::string>& arguments) {
  std::fflush(stdout);
  std::vector<std::string> argv = {platform::ExecutablePath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  platform::ChildProcess child;
  if (!child.Start(argv, platform::ChildProcess::Options{})) return 1;
  return child.Wait();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 2 && argv[1][0] != '-' ? argv[1] : "all";
  const int first = mode == "all" && (argc < 2 || argv[1][0] == '-') ? 1 : 2;
  std::vector<std::pair<std::string, std::string>> options;
  for (int i = first; i + 1 < argc; i += 2) options.emplace_back(argv[i], argv[i + 1]);
  auto option = [&](const std::string& name, const std::string& fallback) {
    for (const auto& [key, value] : options)
      if (key == name) return value;
    return fallback;
  };
  const char* source = std::getenv("TOVANIX_SOURCE");
  const std::string sourceRoot = source ? std::string(source) + "/" : std::string("./");

  if (mode == "all") {
    const std::string files = option("--files", "10000"), previews = option("--previews", "1000");
    int worst = RunPart({"import", "--files", files, "--cap", option("--cap", "3600")});
    worst = std::max(worst, RunPart({"previews", "--files", previews, "--empty", "1"}));
    worst = std::max(worst, RunPart({"previews", "--files", previews}));
    return worst;
  }
  if (mode != "import" && mode != "previews" && mode != "kept-start") return Usage();
  bench::TimedApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (mode == "kept-start") return bench::RunKeptStartBench(sourceRoot, std::atoi(option("--files", "10000").c_str()));
  if (mode == "import") {
    return bench::RunImportWindowBench(application, sourceRoot, std::atoi(option("--files", "10000").c_str()),
                                       option("--converter", "/usr/bin/ffmpeg"),
                                       std::atoi(option("--cap", "3600").c_str()));
  }
  return bench::RunPreviewMemoryBench(sourceRoot, std::atoi(option("--files", "1000").c_str()),
                                      option("--empty", "0") == "1");
}
