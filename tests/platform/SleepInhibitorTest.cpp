// The sleep inhibitor against a bus of the test's own with a stand-in logind that records each
// request and the moment the lock's last descriptor closes (tests/support/LogindStandInBus.h).
#ifdef LOGIND_STAND_IN_PATH
#include "platform/SleepInhibitor.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <utility>

#include "platform/ChildProcess.h"
#include "tests/support/LogindStandInBus.h"
#include "tests/support/TestFolder.h"

using testing_support::LogindStandInBus;
using testing_support::TestFolder;

namespace {

class SleepInhibitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(logind.Address().empty()) << "dbus-daemon gave no address";
    platform::SetSleepInhibitorBusForTesting(logind.Address());
  }
  void TearDown() override { platform::SetSleepInhibitorBusForTesting(""); }

  TestFolder folder;
  LogindStandInBus logind{LOGIND_STAND_IN_PATH, folder.Path()};
};

TEST_F(SleepInhibitorTest, TheLockIsTakenAndReleasedWithTheObjectEvenWithAChildStillRunning) {
  ASSERT_TRUE(logind.StartStandIn()) << logind.Record();
  platform::ChildProcess converter;
  {
    platform::SleepInhibitor lock("Converting 3 files");
    EXPECT_TRUE(lock.Held()) << lock.Failure();
    EXPECT_EQ(lock.Failure(), "");
    EXPECT_TRUE(logind.WaitForRecord("inhibit|sleep|Tovanix|Converting 3 files|block\n", 5000)) << logind.Record();
    // A converter started during the batch outlives the lock; it must not inherit it.
    platform::ChildProcess::Options options;
    options.discardOutput = true;
    ASSERT_TRUE(converter.Start({"sleep", "30"}, options));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(logind.Record().find("released"), std::string::npos) << "released while the batch still ran";
  }
  EXPECT_TRUE(logind.WaitForRecord("released\n", 5000)) << logind.Record();
  converter.Kill();
  converter.Wait();
}

TEST_F(SleepInhibitorTest, WithoutALockTheBatchGoesOnAtOnce) {
  struct Case {
    const char* what;
    std::string standIn;  // "none": no logind on the bus
    std::string bus;      // empty: the test's bus
  } cases[] = {
      {"logind refuses", "refuse", ""},
      {"no logind on the bus", "none", ""},
      {"no bus at all", "none", "unix:path=" + folder.File("no-such-bus")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.standIn != "none" && !logind.StandInRunning()) ASSERT_TRUE(logind.StartStandIn(c.standIn));
    if (c.standIn == "none") logind.StopStandIn();
    platform::SetSleepInhibitorBusForTesting(c.bus.empty() ? logind.Address() : c.bus);
    const auto start = std::chrono::steady_clock::now();
    platform::SleepInhibitor lock("Converting");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(lock.Held());
    EXPECT_NE(lock.Failure(), "");
    EXPECT_LT(took, std::chrono::seconds(2)) << lock.Failure();
  }
}

// A socket that takes connections (the system does, without accept) and never says a word.
TEST_F(SleepInhibitorTest, ABusThatNeverAnswersHoldsTheBatchOnlyForALimitedTime) {
  const std::string path = folder.File("silent-bus");
  const int silent = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(silent, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::copy(path.begin(), path.end(), address.sun_path);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(silent, 8), 0);
  platform::SetSleepInhibitorBusForTesting("unix:path=" + path);

  auto attempt = std::async(std::launch::async, [] {
    const auto start = std::chrono::steady_clock::now();
    platform::SleepInhibitor lock("Converting");
    return std::make_pair(std::chrono::steady_clock::now() - start, lock.Held());
  });
  if (attempt.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the batch waits for the bus without end";
    std::_Exit(1);
  }
  const auto [took, held] = attempt.get();
  EXPECT_FALSE(held);
  EXPECT_LT(took, std::chrono::seconds(6));
  // The silent bus goes away: the given-up attempt fails to connect and ends, before the
  // process's exit frees what it still uses.
  close(silent);
  std::filesystem::remove(path);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (platform::SleepInhibitorAttemptsRunning() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(platform::SleepInhibitorAttemptsRunning(), 0) << "the given-up attempt still waits on a closed bus";
}

}  // namespace
#endif
