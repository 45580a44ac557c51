// tovanix-cli's options for how a batch runs, run as a user runs them: skipping whole
// outputs, keeping a folder's tree, and asking the stand-in logind on a bus of the test's
// own (tests/support/LogindStandInBus.h) to suspend once the batch has ended.
#if defined(TOVANIX_CLI_PATH) && defined(LOGIND_STAND_IN_PATH)
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/ChildProcess.h"
#include "tests/convert/CliProgramFolder.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/LogindStandInBus.h"
#include "tests/support/TestFolder.h"

using testing_support::LogindStandInBus;
using testing_support::TestFolder;

namespace {

class TovanixCliRunOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    convert_test::InstallCli(folder.Path());
    ASSERT_TRUE(convert_test::MakeClip(folder.File("in/Trip/Day 1/song.wav"), "", 1));
    ASSERT_TRUE(convert_test::MakeClip(folder.File("in/Trip/song.wav"), "", 1));
  }
  void TearDown() override {
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    unsetenv("TOVANIX_AFTER_BATCH_SECONDS");
  }

  // Starts the program; its output (both streams) is read with ReadUntil.
  bool Start(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), folder.File("tovanix-cli"));
    platform::ChildProcess::Options options;
    options.captureOutput = true;
    options.mergeErrorIntoOutput = true;
    options.workingDirectory = folder.Path();
    return cli.Start(arguments, options);
  }
  // Reads the output until it holds the text or ends; true when it holds the text.
  bool ReadUntil(const std::string& text, int capMs = 60000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
    char buffer[4096];
    while (output.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd readable{cli.OutputFd(), POLLIN, 0};
      if (poll(&readable, 1, 100) != 1) continue;
      const ssize_t got = read(cli.OutputFd(), buffer, sizeof buffer);
      if (got <= 0) break;
      output.append(buffer, static_cast<size_t>(got));
    }
    return output.find(text) != std::string::npos;
  }
  int Finish() {
    ReadUntil("\x01 never printed");
    return cli.Wait();
  }

  TestFolder folder;
  platform::ChildProcess cli;
  std::string output;
};

TEST_F(TovanixCliRunOptionsTest, AFinishedBatchSuspendsAfterTheCountdownAndAStopSignalCancelsIt) {
  LogindStandInBus logind(LOGIND_STAND_IN_PATH, folder.Path());
  ASSERT_TRUE(logind.StartStandIn()) << logind.Record();
  setenv("DBUS_SYSTEM_BUS_ADDRESS", logind.Address().c_str(), 1);

  // Cancelled during the countdown: nothing reaches logind.
  setenv("TOVANIX_AFTER_BATCH_SECONDS", "600", 1);
  ASSERT_TRUE(Start({"-q", "-t", "20011", "-o", "out", "--after", "suspend", "in"}));
  ASSERT_TRUE(ReadUntil("Suspending in 600 s")) << output;
  kill(cli.Pid(), SIGINT);
  EXPECT_EQ(Finish(), 0) << output;
  EXPECT_NE(output.find("cancelled"), std::string::npos) << output;
  EXPECT_EQ(logind.Record().find("suspend"), std::string::npos) << logind.Record();

  // Counted down: one call, not interactive.
  output.clear();
  setenv("TOVANIX_AFTER_BATCH_SECONDS", "0", 1);
  ASSERT_TRUE(Start({"-q", "-t", "20011", "-o", "out", "--after", "suspend", "in"}));
  EXPECT_EQ(Finish(), 0) << output;
  EXPECT_NE(output.find("Suspending in 0 s"), std::string::npos) << output;
  const std::string record = logind.Record();
  const size_t call = record.find("suspend|false\n");
  EXPECT_NE(call, std::string::npos) << record;
  EXPECT_EQ(record.find("suspend", call + 1), std::string::npos) << record;
  EXPECT_EQ(record.find("poweroff"), std::string::npos) << record;

  // Refused: the batch's files are converted, yet the program says it could not.
  logind.StopStandIn();
  ASSERT_TRUE(logind.StartStandIn("refuse"));
  output.clear();
  ASSERT_TRUE(Start({"-q", "-t", "20011", "-o", "out", "--after", "poweroff", "in"}));
  EXPECT_EQ(Finish(), 1) << output;
  EXPECT_NE(output.find("did not power off"), std::string::npos) << output;
}

TEST_F(TovanixCliRunOptionsTest, KeptFoldersAndSkippedOutputsFromTheCommandLine) {
  ASSERT_TRUE(Start({"-q", "-t", "20011", "-o", "out", "--keep-folders", "--priority", "idle", "in/Trip"}));
  EXPECT_EQ(Finish(), 0) << output;
  EXPECT_TRUE(std::filesystem::exists(folder.File("out/Trip/Day 1/song.MP3"))) << output;
  EXPECT_TRUE(std::filesystem::exists(folder.File("out/Trip/song.MP3"))) << output;

  output.clear();
  ASSERT_TRUE(Start({"-t", "20011", "-o", "out", "--keep-folders", "--skip-existing", "in/Trip"}));
  EXPECT_EQ(Finish(), 0) << output;
  EXPECT_NE(output.find("done   " + folder.File("out/Trip/song.MP3") + " (already converted)"), std::string::npos)
      << output;
  EXPECT_EQ(output.find("start  "), std::string::npos) << output;

  // Commands printed for another runner name the same places.
  output.clear();
  ASSERT_TRUE(Start({"-t", "20011", "-o", "elsewhere", "--keep-folders", "--print-commands", "in/Trip"}));
  EXPECT_EQ(Finish(), 0) << output;
  EXPECT_NE(output.find("\"output\":\"" + folder.File("elsewhere/Trip/Day 1/song.MP3") + "\""), std::string::npos)
      << output;

  struct Case {
    std::vector<std::string> arguments;
  } wrong[] = {
      {{"-t", "20011", "--priority", "high", "in"}},
      {{"-t", "20011", "--after", "reboot", "in"}},
      {{"-t", "20011", "--after"}},
      {{"--run-job", "--skip-existing"}},
      {{"-t", "20011", "--print-commands", "--after", "suspend", "in"}},
  };
  for (const Case& c : wrong) {
    output.clear();
    ASSERT_TRUE(Start(c.arguments));
    EXPECT_EQ(Finish(), 2) << c.arguments[2] << "\n" << output;
  }
}

}  // namespace
#endif
