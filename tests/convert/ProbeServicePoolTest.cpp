#include "convert/ProbeServicePool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/Log.h"
#include "convert/MediaProbe.h"
#include "convert/StopSwitch.h"
#include "platform/ChildProcess.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"
#include "tools/program-folder/PortableProgramFolder.h"

using testing_support::TestFolder;

namespace {

// Writes a file's bytes into a FIFO once a reader has opened it.
void FeedFifo(const std::string& fifo, const std::string& bytes) {
  const int fd = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  close(fd);
}

// The program folder of these tests: the converter and the probe service beside the
// program, a log, and a clip whose duration the converter can read from a FIFO.
class ProbeServicePoolTest : public testing::Test {
 protected:
  void SetUp() override {
    convert_test::LinkConverter(folder_.Path());
    convert_test::LinkProbeService(folder_.Path());
    ASSERT_TRUE(app::OpenLog(folder_.File("log.txt")));
    clip_ = folder_.File("clip.mkv");
    ASSERT_TRUE(convert_test::MakeClip(clip_, "160x90", 2.0));
    fifo_ = folder_.File("live.mkv");
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
  }
  void TearDown() override {
    app::CloseLog();
    pool().SetTimeLimit(convert::ProbeServicePool::kDefaultTimeLimitMs);
    pool().UseProgramFolder();  // ends the services and leaves the pool as the program has it
  }
  static convert::ProbeServicePool& pool() { return convert::ProbeServicePool::Shared(); }
  std::string Log() const { return testing_support::ReadLogText(folder_.File("log.txt")); }

  // Waits for the one service that is busy with the FIFO and returns its process id.
  pid_t BusyService() {
    std::vector<pid_t> pids;
    EXPECT_TRUE(convert_test::WaitUntil([&] {
      pids = pool().ServicePids();
      return !pids.empty();
    }));
    return pids.empty() ? -1 : pids.front();
  }

  TestFolder folder_;
  std::string clip_;
  std::string fifo_;
};

TEST_F(ProbeServicePoolTest, AServiceKilledInARequestIsReplacedAndTheFileIsProbedByTheConverter) {
  pool().SetProgram(program_folder::BuiltProbeService());
  std::string report;
  std::thread probe([&] { report = convert::ProbeMedia(fifo_); });
  // The service blocks opening the FIFO: nobody writes to it yet.
  const pid_t killed = BusyService();
  ASSERT_GT(killed, 0);
  ASSERT_EQ(kill(killed, SIGKILL), 0);
  // Only the converter's fallback opens the FIFO now.
  FeedFifo(fifo_, TestFolder::Read(clip_));
  probe.join();
  EXPECT_EQ(convert::ParseDuration(report), "00:00:02");
  EXPECT_NE(Log().find("probe service ended while probing \"" + fifo_ + "\""), std::string::npos) << Log();

  // The next file goes to a new service: without a converter only a service can answer.
  std::filesystem::remove(folder_.File("ffmpeg"));
  EXPECT_EQ(convert::ParseDuration(convert::ProbeMedia(clip_)), "00:00:02");
  const std::vector<pid_t> now = pool().ServicePids();
  ASSERT_FALSE(now.empty());
  EXPECT_EQ(std::count(now.begin(), now.end(), killed), 0);
}

TEST_F(ProbeServicePoolTest, ARequestPastItsLimitEndsTheServiceAndFallsBack) {
  pool().SetProgram(program_folder::BuiltProbeService());
  pool().SetTimeLimit(500);
  std::string report;
  std::thread probe([&] { report = convert::ProbeMedia(fifo_); });
  const pid_t hanging = BusyService();
  ASSERT_GT(hanging, 0);
  // Nobody kills it here: the pool must, at the limit.
  EXPECT_TRUE(convert_test::WaitUntil([&] { return convert_test::ProcessEnded(hanging); }));
  FeedFifo(fifo_, TestFolder::Read(clip_));
  probe.join();
  EXPECT_EQ(convert::ParseDuration(report), "00:00:02");
  EXPECT_NE(Log().find("probe service took more than 500 ms on \"" + fifo_ + "\""), std::string::npos) << Log();
}

TEST_F(ProbeServicePoolTest, AStopEndsABusyServiceAtOnceAndNothingFallsBack) {
  pool().SetProgram(program_folder::BuiltProbeService());
  convert::StopSwitch stop;
  std::string report = "not probed";
  std::thread probe([&] { report = convert::ProbeMedia(fifo_, &stop); });
  const pid_t busy = BusyService();
  ASSERT_GT(busy, 0);
  stop.Throw();
  probe.join();
  EXPECT_TRUE(convert_test::ProcessEnded(busy));
  EXPECT_EQ(report, "");
  // Ended by the stop, not by the time limit, and not counted against the service.
  EXPECT_EQ(Log().find("probe service"), std::string::npos) << Log();
}

TEST_F(ProbeServicePoolTest, AServiceThatCannotWorkIsGivenUpAfterAFewTries) {
  const std::string broken = folder_.Write("broken-service", "#!/bin/sh\nexit 3\n");
  ASSERT_EQ(chmod(broken.c_str(), 0755), 0);
  pool().SetProgram(broken);
  // Every file is still probed, by the converter.
  for (int i = 0; i < convert::ProbeServicePool::kDeathsBeforeGivingUp + 2; ++i) {
    EXPECT_EQ(convert::ParseDuration(convert::ProbeMedia(clip_)), "00:00:02");
  }
  const std::string log = Log();
  size_t tries = 0;
  for (size_t at = log.find("probe service ended"); at != std::string::npos; at = log.find("probe service ended", at + 1)) {
    ++tries;
  }
  EXPECT_EQ(tries, static_cast<size_t>(convert::ProbeServicePool::kDeathsBeforeGivingUp));
  EXPECT_NE(log.find("files are probed with the converter from now on"), std::string::npos) << log;
  EXPECT_TRUE(pool().ServicePids().empty());
}

TEST_F(ProbeServicePoolTest, SlowFilesInARowDoNotSwitchTheServicesOff) {
  // A service that never answers stands for one busy with large, valid files.
  const std::string slow = folder_.Write("slow-service", "#!/bin/sh\nexec sleep 100\n");
  ASSERT_EQ(chmod(slow.c_str(), 0755), 0);
  pool().SetProgram(slow);
  pool().SetTimeLimit(200);
  const int files = convert::ProbeServicePool::kDeathsBeforeGivingUp + 2;
  for (int i = 0; i < files; ++i) EXPECT_EQ(convert::ParseDuration(convert::ProbeMedia(clip_)), "00:00:02");
  const std::string log = Log();
  int tries = 0;
  for (size_t at = log.find("probe service took more than"); at != std::string::npos;
       at = log.find("probe service took more than", at + 1)) {
    ++tries;
  }
  EXPECT_EQ(tries, files) << log;
  EXPECT_EQ(log.find("from now on"), std::string::npos) << log;
}

TEST_F(ProbeServicePoolTest, NoServiceOutlivesItsProgram) {
  struct Case {
    const char* how;
    bool killed;
  } cases[] = {{"the program returns", false}, {"the program is killed while a service hangs", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    platform::ChildProcess user;
    platform::ChildProcess::Options options;
    options.captureOutput = true;
    std::vector<std::string> argv = {PROBE_SERVICE_USER_PATH, program_folder::BuiltProbeService(), clip_};
    if (c.killed) argv.push_back(fifo_);
    ASSERT_TRUE(user.Start(argv, options));
    std::string line;
    char byte;
    while (read(user.OutputFd(), &byte, 1) == 1 && byte != '\n') line += byte;
    std::istringstream in(line);
    std::vector<int> services;
    for (int pid; in >> pid;) services.push_back(pid);
    ASSERT_FALSE(services.empty()) << line;
    int silentWriter = -1;
    if (c.killed) {
      // A writer that never writes: the service that opened the FIFO hangs in a read
      // inside the libraries. Opening succeeds only once that service is the reader.
      ASSERT_TRUE(convert_test::WaitUntil([&] {
        silentWriter = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
        return silentWriter >= 0;
      }));
      user.Kill();  // the program dies without a word
    }
    user.Wait();
    for (int pid : services) {
      EXPECT_TRUE(convert_test::WaitUntil([&] { return convert_test::ProcessEnded(pid); }, 5000)) << pid;
    }
    if (silentWriter >= 0) close(silentWriter);
  }
}

}  // namespace
