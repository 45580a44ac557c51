// tovanix-cli run as a user runs it: copied into a program folder with the shipped data
// and the converter beside it.
#ifdef TOVANIX_CLI_PATH
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/ChildProcess.h"
#include "tests/convert/CliProgramFolder.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

struct CliRun {
  int status;
  std::string output;
};

class TovanixCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    convert_test::InstallCli(folder.Path());
  }

  CliRun Cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), folder.File("tovanix-cli"));
    platform::ChildProcess child;
    platform::ChildProcess::Options options;
    options.captureOutput = true;
    options.mergeErrorIntoOutput = true;
    options.workingDirectory = folder.Path();
    if (!child.Start(arguments, options)) return {-1, ""};
    std::string output = child.ReadAllOutput();
    return {child.Wait(), output};
  }

  TestFolder folder;
};

TEST_F(TovanixCliTest, ConvertsAFolderWithTheShippedScriptAndReportsEachJob) {
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/clip.mp4"), "320x180", 1));
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/sub/clip.avi"), "320x180", 1));
  const CliRun run = Cli({"--format", "webm", "--profile", "sd 480p", "--output", "out", "--workers", "2", "in"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("start  " + folder.File("in/clip.mp4") + " -> " + folder.File("out/clip.WEBM")),
            std::string::npos) << run.output;
  EXPECT_NE(run.output.find("done   " + folder.File("out/clip (2).WEBM")), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("100%"), std::string::npos) << run.output;

  const std::string report = convert_test::Report(folder.File("out/clip.WEBM"));
  EXPECT_NE(report.find("Video: vp9"), std::string::npos) << report;
  EXPECT_NE(report.find("852x480"), std::string::npos) << report;
}

TEST_F(TovanixCliTest, ProgressLinesCarryTheFilesAndTheBatchsRemainingTime) {
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/a.mp4"), "640x360", 8));
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/b.mp4"), "640x360", 8));
  const CliRun run = Cli({"--format", "webm", "--profile", "sd 480p", "--output", "out", "--workers", "1", "in"});
  EXPECT_EQ(run.status, 0) << run.output;
  // "       a.mp4 42%, 0:03 left (batch 0:09 left)"
  EXPECT_NE(run.output.find(" left (batch "), std::string::npos) << run.output;
}

TEST_F(TovanixCliTest, FailuresAndWrongCommandLinesGiveNonZeroStatus) {
  folder.Write("in/broken.mp3", "not audio");
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/fine.wav"), "", 1));
  CliRun run = Cli({"-q", "-t", "20011", "-o", "out", "in"});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("FAILED " + folder.File("in/broken.mp3")), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("done   " + folder.File("out/fine.MP3")), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("%\n"), std::string::npos) << run.output;  // quiet: no progress lines

  struct Case {
    std::vector<std::string> arguments;
    int status;
  } cases[] = {
      {{"--bogus"}, 2},
      {{"in"}, 2},                               // no target
      {{"-t", "99999", "in"}, 2},                // no such profile
      {{"-t", "10011"}, 2},                      // nothing to convert
      {{"-t", "10011", "-f", "MP4", "in"}, 2},   // two targets
      {{"-t", "10011", "missing"}, 1},           // nothing found
      {{"--help"}, 0},
      {{"--list"}, 0},
  };
  for (const Case& c : cases) {
    const CliRun wrong = Cli(c.arguments);
    EXPECT_EQ(wrong.status, c.status) << c.arguments.front() << "\n" << wrong.output;
  }

  std::filesystem::remove(folder.File("ffmpeg"));
  run = Cli({"-t", "10011", "in"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("converter"), std::string::npos) << run.output;
}

// --retry N tries a failed file up to N more times, to the same target; a file that
// keeps failing is tried N + 1 times and still fails the run.
TEST_F(TovanixCliTest, RetryTriesAFailedFileAgainUpToTheGivenNumberOfTimes) {
  // A stand-in converter: a file whose name starts with "always" always fails, any other
  // fails its first run only.
  std::filesystem::remove(folder.File("ffmpeg"));
  folder.Write("ffmpeg",
               "#!/bin/sh\n"
               "d=$(dirname \"$0\")\n"
               "out=; prev=; for a in \"$@\"; do out=$prev; prev=$a; done\n"
               "n=$(basename \"$2\")\n"
               "printf '%s\\n' \"$out\" >> \"$d/runs-$n\"\n"
               "case \"$n\" in always*) echo 'always fails' >&2; exit 1;; esac\n"
               "if [ ! -e \"$d/tried-$n\" ]; then touch \"$d/tried-$n\"; echo 'first run fails' >&2; exit 1; fi\n"
               "printf written > \"$out\"\n");
  std::filesystem::permissions(folder.File("ffmpeg"), std::filesystem::perms::owner_all);
  struct Case {
    std::string retries;
    std::string file;
    int status;
    int runs;
  } cases[] = {
      {"0", "flaky.wav", 1, 1},
      {"2", "flaky.wav", 0, 2},
      {"2", "always.wav", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retries + " " + c.file);
    std::filesystem::remove_all(folder.File("in"));
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("runs-", 0) == 0 || name.rfind("tried-", 0) == 0) std::filesystem::remove(entry.path());
    }
    folder.Write("in/" + c.file, "sound");
    const CliRun run = Cli({"-q", "-t", "20011", "-o", "out", "--retry", c.retries, "in"});
    EXPECT_EQ(run.status, c.status) << run.output;
    std::istringstream runs(TestFolder::Read(folder.File("runs-" + c.file)));
    int count = 0;
    for (std::string output; std::getline(runs, output); ++count) {
      // Every run writes towards the same output, in the folder it was first given.
      EXPECT_EQ(output.rfind(folder.File("out/."), 0), 0u) << output;
      EXPECT_NE(output.find(".MP3"), std::string::npos) << output;
    }
    EXPECT_EQ(count, c.runs);
  }
  EXPECT_EQ(Cli({"--retry", "x", "-t", "20011", "in"}).status, 2);
}

TEST_F(TovanixCliTest, VersionAndFileNamesWithTerminalControls) {
  const CliRun version = Cli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "Tovanix 2020 (101)\n");

  // A name can carry a terminal's escape sequence; printed, it would act on the terminal.
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/a\x1b]0;title\x07\x1b[2Jb.wav"), "", 1));
  const CliRun run = Cli({"-t", "20011", "-o", "out", "in"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find('\x07'), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("a]0;title[2Jb.MP3"), std::string::npos) << run.output;
}

// Nothing here shows a preview and the converter reports each duration itself, so files
// are converted at once. Only a conversion with the built-in arguments needs the source's
// size, and only that file is probed, when its conversion starts.
TEST_F(TovanixCliTest, ConvertsWithoutPreviewsAndProbesOnlyWhatAConversionNeeds) {
  // A converter that notes every run before it works.
  std::filesystem::remove(folder.File("ffmpeg"));
  const std::string converter = folder.Write(
      "ffmpeg", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$(dirname \"$0\")/runs.txt\"\nexec /usr/bin/ffmpeg \"$@\"\n");
  std::filesystem::permissions(converter, std::filesystem::perms::owner_all);
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/one.mp4"), "320x180", 1));
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/two.mkv"), "320x180", 1));
  std::filesystem::create_directories(folder.File("tmp"));
  std::filesystem::create_directories(folder.File("no scripts"));
  setenv("TMPDIR", folder.File("tmp").c_str(), 1);

  struct Case {
    const char* what;
    std::vector<std::string> scripts;  // extra arguments
    size_t probes;
    const char* size;  // of the output: the script's, or the profile's width at the source's aspect
  } cases[] = {
      {"the shipped script gives every argument", {}, 0, "852x480"},
      {"the built-in arguments scale to the source's size", {"--scripts", "no scripts"}, 2, "854x480"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder.File("runs.txt"));
    std::filesystem::remove_all(folder.File("out"));
    std::vector<std::string> arguments = {"--format", "webm", "--profile", "sd 480p", "-o", "out", "in"};
    arguments.insert(arguments.begin(), c.scripts.begin(), c.scripts.end());
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("100%"), std::string::npos) << run.output;  // the converter's own duration

    size_t conversions = 0, probes = 0, previews = 0;
    std::istringstream runs(TestFolder::Read(folder.File("runs.txt")));
    for (std::string line; std::getline(runs, line);) {
      if (line.find(" -ss 0 ") != std::string::npos) ++previews;
      else if (line.find(folder.File("out/")) != std::string::npos) ++conversions;
      else ++probes;
    }
    EXPECT_EQ(conversions, 2u);
    EXPECT_EQ(probes, c.probes);
    EXPECT_EQ(previews, 0u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.File("tmp")));
    EXPECT_NE(convert_test::Report(folder.File("out/one.WEBM")).find(c.size), std::string::npos);
  }
  unsetenv("TMPDIR");
}

// A runner or the user ending the program mid-batch: the batch ends as Stop ends it, with
// no converter left running and no hidden output left behind.
TEST_F(TovanixCliTest, AStopSignalEndsTheBatchAndLeavesNothingBehind) {
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/long.mp4"), "640x360", 60));
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    platform::ChildProcess cli;
    platform::ChildProcess::Options options;
    options.discardOutput = true;
    options.workingDirectory = folder.Path();
    ASSERT_TRUE(cli.Start({folder.File("tovanix-cli"), "--format", "webm", "--output", "out", "--workers", "1", "in"},
                          options));
    auto hiddenOutputs = [&] {
      int count = 0;
      std::error_code ignored;
      for (const auto& entry : std::filesystem::directory_iterator(folder.File("out"), ignored)) {
        count += entry.path().filename().string()[0] == '.';
      }
      return count;
    };
    ASSERT_TRUE(convert_test::WaitUntil([&] { return hiddenOutputs() > 0; }));
    const std::vector<int> converters = convert_test::ChildProcessesNamed("ffmpeg", cli.Pid());
    ASSERT_EQ(converters.size(), 1u);
    kill(cli.Pid(), signal);
    int status = 0;
    ASSERT_TRUE(cli.WaitFor(20000, status)) << "the program goes on after the signal";
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(convert_test::ProcessEnded(converters[0]));
    EXPECT_EQ(hiddenOutputs(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.File("out/long.WEBM")));
  }
  // Killed outright, the program can clean nothing up; its converter still ends with it.
  platform::ChildProcess cli;
  platform::ChildProcess::Options options;
  options.discardOutput = true;
  options.workingDirectory = folder.Path();
  ASSERT_TRUE(cli.Start({folder.File("tovanix-cli"), "--format", "webm", "--output", "out", "--workers", "1", "in"},
                        options));
  std::vector<int> converters;
  ASSERT_TRUE(convert_test::WaitUntil([&] {
    converters = convert_test::ChildProcessesNamed("ffmpeg", cli.Pid());
    return !converters.empty();
  }));
  kill(cli.Pid(), SIGKILL);
  cli.Wait();
  EXPECT_TRUE(convert_test::WaitUntil([&] { return convert_test::ProcessEnded(converters[0]); }, 5000));
}

}  // namespace
#endif
