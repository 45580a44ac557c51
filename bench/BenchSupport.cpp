/*
 * Gives the benchmarks a throwaway program folder, generated clips, a standard request and small
 * measuring helpers. MakeProgramFolder comes first, since it points the process's program
 * directory at the new folder. MakeClipFolder and StandardBatchRequest then take that folder's
 * path, and RemoveFolder deletes it at the end.
 */
#include "bench/BenchSupport.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/APPCONFIG.h"
#include "app/PathHelpers.h"
#include "convert/ProfileCatalogue.h"
#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"
#include "tools/program-folder/PortableProgramFolder.h"

namespace bench {

std::string MakeProgramFolder(const std::string& sourceRoot, bool withProbeService) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tovanix-bench-XXXXXX").string();
  // mkdtemp replaces the six X in place, so pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data())) return {};
  const std::string folder = pattern + "/";
  std::string error;
  if (!program_folder::LayOut(folder, sourceRoot, {.languages = false, .probeService = withProbeService}, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    RemoveFolder(folder);
    return {};
  }
  // From here ProgramDirectory() returns this folder for the whole process. It is set only once
  // the layout has succeeded, so a failure leaves the earlier one in force.
  app::SetProgramDirectoryForTesting(folder);
  return folder;
}

void RemoveFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

std::string BuiltProgram(const std::string& pathInBuildTree) {
  // The folder two levels above the executable is taken as the build tree: from /b/bench/run,
  // "tools/x" becomes /b/tools/x.
  const std::filesystem::path self = platform::ExecutablePath();
  const std::filesystem::path program = (self.parent_path().parent_path() / pathInBuildTree).lexically_normal();
  std::error_code ignored;
  return std::filesystem::is_regular_file(program, ignored) ? program.string() : std::string();
}

bool MakeClip(const std::string& path, const std::string& size, int rate, double seconds) {
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.discardOutput = true;
  // Both inputs are synthetic and endless, so -t sets the length; -y overwrites an existing file
  // instead of asking.
  const std::vector<std::string> argv = {
      "/usr/bin/ffmpeg", "-nostdin", "-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=" + std::to_string(rate),
      "-f", "lavfi", "-i", "sine=frequency=440", "-t", std::to_string(seconds), "-pix_fmt", "yuv420p",
      "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-y", path};
  return child.Start(argv, options) && child.Wait() == 0;
}

int RunDirectly(const std::vector<std::vector<std::string>>& commands, int parallel) {
  std::atomic<size_t> next{0};
  std::atomic<int> succeeded{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < parallel; ++i) {
    threads.emplace_back([&] {
      // Each thread claims the next index atomically, so no command runs twice and a free thread
      // takes more work. With 5 commands and 2 threads, indexes 5 and 6 end the loops.
      for (size_t n = next++; n < commands.size(); n = next++) {
        platform::ChildProcess child;
        platform::ChildProcess::Options options;
        options.discardOutput = true;
        if (child.Start(commands[n], options) && child.Wait() == 0) ++succeeded;
      }
    });
  }
  // The threads hold references to the locals above, so they must end before this function
  // returns.
  for (std::thread& thread : threads) thread.join();
  return succeeded.load();
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long PeakMemoryKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux this is in KiB and is the peak since the process started, so it never falls between
  // two measurements.
  return usage.ru_maxrss;
}

double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  // An even count averages the two middle values: 1, 2, 3, 10 gives 2.5.
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool MakeClipFolder(const std::string& folder, int clips, double seconds) {
  std::filesystem::create_directories(folder + "clips");
  if (!MakeClip(folder + "clips/clip00.mp4", "640x360", 25, seconds)) {
    std::fprintf(stderr, "cannot generate a clip\n");
    return false;
  }
  for (int i = 1; i < clips; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "clips/clip%02d.mp4", i);
    // Copies save encoding again and give the jobs equal work. copy_file throws if the name
    // already exists, so the folder must be new.
    std::filesystem::copy_file(folder + "clips/clip00.mp4", folder + name);
  }
  return true;
}

bool StandardBatchRequest(const std::string& folder, const std::string& outputFolder, int workers,
                          convert::BatchRequest& request) {
  constexpr int kProfileId = 10014;  // MP4, SD 480p
  convert::CategoryList categories;
  convert::ProfileList profiles;
  convert::LoadProfiles(categories, profiles);
  const convert::EncParamInfo* profile = convert::ProfileById(profiles, kProfileId);
  if (!profile) return false;
  request.selection = *profile;
  request.selection.categoryTitle = convert::CategoryById(categories, profile->categoryId)->title;
  request.selection.tab = convert::TabOfCategory(profile->categoryId);
  request.outputFolder = outputFolder;
  request.workerCount = workers;
  app::APPCONFIG& settings = app::Settings();
  // Held until the return, so both settings change under one lock.
  std::lock_guard<std::mutex> guard(settings.lock);
  settings.dataDirectory = folder + "data/";
  settings.scripts = {app::ScriptEntry{"standard", "", "1", "", "", ""}};
  return true;
}

}  // namespace bench
