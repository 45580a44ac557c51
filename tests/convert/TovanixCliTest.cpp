// tovanix-cli run as a user runs it: copied into a program folder with the shipped data
// and the converter beside it.
#ifdef TOVANIX_CLI_PATH
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ChildProcess.h"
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
    std::filesystem::copy_file(TOVANIX_CLI_PATH, folder.File("tovanix-cli"));
    std::filesystem::copy(convert_test::SourceDirectory() + "data", folder.File("data"),
                          std::filesystem::copy_options::recursive);
    convert_test::LinkConverter(folder.Path());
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

}  // namespace
#endif
