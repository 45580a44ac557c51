// The sleep inhibitor against a private bus: a dbus-daemon of the test's own with a
// stand-in logind (tests/platform/helpers/logind_stand_in.cpp) that records each request
// and the moment the lock's last descriptor closes.
#ifdef LOGIND_STAND_IN_PATH
#include "platform/SleepInhibitor.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/ChildProcess.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

class SleepInhibitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string config = folder.Write(
        "bus.conf",
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>unix:path=" + folder.File("bus") + "</listen>\n"
        "  <auth>EXTERNAL</auth>\n"
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "    <allow own=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n");
    platform::ChildProcess::Options options;
    options.captureOutput = true;
    ASSERT_TRUE(daemon_.Start({"dbus-daemon", "--nofork", "--config-file=" + config, "--print-address"}, options));
    address_ = ReadLine(daemon_.OutputFd(), 10000);
    ASSERT_FALSE(address_.empty()) << "dbus-daemon gave no address";
    platform::SetSleepInhibitorBusForTesting(address_);
  }

  void TearDown() override {
    platform::SetSleepInhibitorBusForTesting("");
    for (platform::ChildProcess* child : {&standIn_, &daemon_}) {
      child->Kill();
      child->Wait();
    }
  }

  static std::string ReadLine(int fd, int timeoutMs) {
    std::string line;
    char c;
    pollfd readable{fd, POLLIN, 0};
    while (poll(&readable, 1, timeoutMs) == 1 && read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  void StartStandIn(const std::string& mode = "") {
    std::vector<std::string> argv = {LOGIND_STAND_IN_PATH, address_, folder.File("record.txt")};
    if (!mode.empty()) argv.push_back(mode);
    platform::ChildProcess::Options options;
    ASSERT_TRUE(standIn_.Start(argv, options));
    ASSERT_TRUE(WaitForRecord("ready\n", 10000)) << Record();
  }

  std::string Record() const { return TestFolder::Read(folder.File("record.txt")); }

  bool WaitForRecord(const std::string& text, int timeoutMs) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Record().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  TestFolder folder;
  platform::ChildProcess daemon_;
  platform::ChildProcess standIn_;
  std::string address_;
};

TEST_F(SleepInhibitorTest, TheLockIsTakenAndReleasedWithTheObjectEvenWithAChildStillRunning) {
  StartStandIn();
  platform::ChildProcess converter;
  {
    platform::SleepInhibitor lock("Converting 3 files");
    EXPECT_TRUE(lock.Held()) << lock.Failure();
    EXPECT_EQ(lock.Failure(), "");
    EXPECT_TRUE(WaitForRecord("inhibit|sleep|Tovanix|Converting 3 files|block\n", 5000)) << Record();
    // A converter started during the batch outlives the lock; it must not inherit it.
    platform::ChildProcess::Options options;
    options.discardOutput = true;
    ASSERT_TRUE(converter.Start({"sleep", "30"}, options));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Record().find("released"), std::string::npos) << "released while the batch still ran";
  }
  EXPECT_TRUE(WaitForRecord("released\n", 5000)) << Record();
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
    if (c.standIn != "none" && !standIn_.Running()) StartStandIn(c.standIn);
    if (c.standIn == "none" && standIn_.Running()) {
      standIn_.Kill();
      standIn_.Wait();
    }
    platform::SetSleepInhibitorBusForTesting(c.bus.empty() ? address_ : c.bus);
    const auto start = std::chrono::steady_clock::now();
    platform::SleepInhibitor lock("Converting");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(lock.Held());
    EXPECT_NE(lock.Failure(), "");
    EXPECT_LT(took, std::chrono::seconds(2)) << lock.Failure();
  }
}

}  // namespace
#endif
