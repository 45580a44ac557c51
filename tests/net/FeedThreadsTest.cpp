#include "net/FeedThreads.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

TEST(FeedThreadsTest, AProcessEndingWhileACheckRunsEndsCleanly) {
  // The display connection's error handler ends the program with exit() when the X
  // server goes away, with an update check still under way.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    net::StartFeedThread([] { std::this_thread::sleep_for(std::chrono::seconds(3)); });
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

TEST(FeedThreadsTest, WaitingJoinsThreadsStartedByFeedThreads) {
  std::atomic<int> ran{0};
  net::StartFeedThread([&] {
    net::StartFeedThread([&] { ++ran; });
    ++ran;
  });
  net::WaitForFeedThreads();
  EXPECT_EQ(ran.load(), 2);
}

}  // namespace
