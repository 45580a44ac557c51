/*
 * Times tovanix-cli converting a batch against the same converter commands started directly,
 * inside one scratch program folder. The CLI is first asked to print its commands for the
 * generated clips; these become the direct side's work and write to one output folder, while the
 * timed CLI runs write to another. Each round empties a side's folder, times that side and counts
 * its files, and the medians give the ratio. The return value depends on setup and conversions, so
 * a missed goal alone still gives 0.
 */
#include "bench/CliBench.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PrintedCommands.h"
#include "platform/ChildProcess.h"

namespace bench {
namespace {

constexpr const char* kTarget = "10014";  // MP4, SD 480p
// Largest accepted CLI time divided by direct time: 10.2 s against 10 s just meets it. It only
// picks "met" or "missed" in the report.
constexpr double kRatioGoal = 1.02;

// tovanix-cli's arguments for a batch into outputFolder, before the input folder.
std::vector<std::string> CliArguments(const std::string& cli, int workers, const std::string& outputFolder) {
  // The program stays at index 0, so callers can insert further options at begin() + 1 and append
  // the input folder last.
  return {cli, "-t", kTarget, "-j", std::to_string(workers), "-o", outputFolder};
}

// Counts regular files holding at least one byte, so an output that was opened but never written
// does not pass as converted. A folder that cannot be read counts as 0, because the error code
// overload yields an end iterator instead of throwing.
int CountOutputs(const std::string& folder) {
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.is_regular_file(ignored) && entry.file_size(ignored) > 0) ++count;
  }
  return count;
}

// Each figure brings its own leading space, so 1.5 and 2.25 give " 1.500 2.250" and the report's
// labels need no separator.
std::string TimesText(const std::vector<double>& times) {
  std::string text;
  for (double time : times) {
    char figure[24];
    std::snprintf(figure, sizeof figure, " %.3f", time);
    text += figure;
  }
  return text;
}

void EmptyFolder(const std::string& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
}

}  // namespace

int RunCliBench(const std::string& sourceRoot, int clips, int workers, double seconds, int rounds) {
  const std::string folder = MakeProgramFolder(sourceRoot, true);
  if (folder.empty()) return 1;
  // A copy, not a link: the program finds data/, the converter and the service beside
  // the file it was started from once links are resolved.
  const std::string built = BuiltProgram("tools/tovanix-cli/tovanix-cli");
  if (built.empty()) {
    std::fprintf(stderr, "tovanix-cli is not built beside this program (build its target too)\n");
    return 1;
  }
  const std::string cli = folder + "tovanix-cli";
  std::filesystem::copy_file(built, cli);
  if (!MakeClipFolder(folder, clips, seconds)) return 1;

  // The commands the program would run, aimed at a folder of their own.
  const std::string directFolder = folder + "direct/", cliFolder = folder + "cli/";
  PrintedCommands printed;
  {
    std::vector<std::string> argv = CliArguments(cli, workers, directFolder);
    argv.insert(argv.begin() + 1, "--print-commands");
    argv.push_back(folder + "clips");
    platform::ChildProcess child;
    platform::ChildProcess::Options options;
    options.captureOutput = true;
    if (!child.Start(argv, options)) return 1;
    // Read to the end before waiting: a child stuck on a full pipe would never exit, and Wait
    // would not return.
    const std::string output = child.ReadAllOutput();
    // One command per clip is required because the direct side is later judged by comparing its
    // successes with the number of clips.
    if (child.Wait() != 0 || !printed.Read(output) || static_cast<int>(printed.Commands().size()) != clips) {
      std::fprintf(stderr, "tovanix-cli --print-commands printed no command per clip:\n%s", output.c_str());
      return 1;
    }
  }
  std::vector<std::string> runArgv = CliArguments(cli, workers, cliFolder);
  runArgv.insert(runArgv.begin() + 1, "-q");
  runArgv.push_back(folder + "clips");

  std::vector<double> cliTimes, directTimes;
  bool allConverted = true;
  for (int round = 0; round < rounds; ++round) {
    // Alternate which side goes first, so a drifting machine favours neither.
    for (int side = 0; side < 2; ++side) {
      // Even rounds run the CLI first and odd rounds the direct side: in round 1, side 0 makes the
      // comparison true == false, so the direct commands start.
      const bool useCli = (side == 0) == (round % 2 == 0);
      // No outputs left from the round before: the program would pick new names.
      EmptyFolder(useCli ? cliFolder : directFolder);
      const auto start = std::chrono::steady_clock::now();
      if (useCli) {
        platform::ChildProcess child;
        platform::ChildProcess::Options options;
        options.discardOutput = true;
        const bool succeeded = child.Start(runArgv, options) && child.Wait() == 0;
        // The clock is read before the outputs are counted, so the directory scan is not part of
        // either side's time.
        cliTimes.push_back(SecondsSince(start));
        allConverted = allConverted && succeeded && CountOutputs(cliFolder) == clips;
      } else {
        const int succeeded = RunDirectly(printed.Commands(), workers);
        directTimes.push_back(SecondsSince(start));
        allConverted = allConverted && succeeded == clips && CountOutputs(directFolder) == clips;
      }
    }
  }
  const double cliSeconds = Median(cliTimes), direct = Median(directTimes);
  const double ratio = cliSeconds / direct;
  std::printf("cli: %d clips of %.1f s, 640x360 -> MP4 480p, %d workers, %d rounds, load %.2f\n", clips, seconds,
              workers, rounds, LoadAverage());
  std::printf("  tovanix-cli %.3f s   direct %.3f s   ratio %.4f (goal <= %.2f: %s)%s\n", cliSeconds, direct, ratio,
              kRatioGoal, ratio <= kRatioGoal ? "met" : "missed", allConverted ? "" : "   (some conversions failed)");
  std::printf("  rounds: tovanix-cli%s   direct%s\n", TimesText(cliTimes).c_str(), TimesText(directTimes).c_str());
  RemoveFolder(folder);
  return allConverted ? 0 : 1;
}

}  // namespace bench
