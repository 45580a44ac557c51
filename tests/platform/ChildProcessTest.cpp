#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <chrono>
#include <thread>

TEST(ChildProcessTest, CapturesOutputAndExitStatus) {
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.captureOutput = true;
  options.captureError = true;
  ASSERT_TRUE(child.Start({"sh", "-c", "printf 'out'; printf 'err' >&2; exit 3"}, options));
  std::string error;
  EXPECT_EQ(child.ReadAllOutput(&error), "out");
  EXPECT_EQ(error, "err");
  EXPECT_EQ(child.Wait(), 3);
}

TEST(ChildProcessTest, ArgumentsAreNeverInterpretedByAShell) {
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.captureOutput = true;
  ASSERT_TRUE(child.Start({"printf", "%s|", "a b", "$(echo no); rm -rf x", "\"q\""}, options));
  EXPECT_EQ(child.ReadAllOutput(), "a b|$(echo no); rm -rf x|\"q\"|");
  EXPECT_EQ(child.Wait(), 0);
}

TEST(ChildProcessTest, MissingProgramFailsWithErrno) {
  platform::ChildProcess child;
  errno = 0;
  EXPECT_FALSE(child.Start({"/nonexistent/program"}, {}));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(child.Wait(), -1);
}

TEST(ChildProcessTest, WaitForTimesOutThenKillEndsTheChild) {
  platform::ChildProcess child;
  ASSERT_TRUE(child.Start({"sleep", "30"}, {}));
  int status = 0;
  EXPECT_FALSE(child.WaitFor(50, status));
  child.Kill();
  EXPECT_TRUE(child.WaitFor(5000, status));
  EXPECT_EQ(status, 128 + 9);
}

TEST(ChildProcessTest, KillFromAnotherThreadEndsAWaitAndDoesNothingOnceCollected) {
  platform::ChildProcess child;
  ASSERT_TRUE(child.Start({"sleep", "30"}, {}));
  std::thread killer([&child] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    child.Kill();
  });
  EXPECT_EQ(child.Wait(), 128 + 9);
  killer.join();
  EXPECT_FALSE(child.Running());
  child.Kill();  // collected: its id may belong to another process by now
  EXPECT_EQ(child.Wait(), 128 + 9);
}

TEST(ChildProcessTest, ChildInheritsOnlyItsStandardStreams) {
  int leaked[2];
  ASSERT_EQ(pipe(leaked), 0);  // deliberately without close-on-exec
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.captureOutput = true;
  ASSERT_TRUE(child.Start({"sh", "-c", "ls /proc/self/fd"}, options));
  const std::string fds = child.ReadAllOutput();
  child.Wait();
  close(leaked[0]);
  close(leaked[1]);
  // 0, 1, 2 and the descriptor ls opens to read the folder.
  EXPECT_EQ(fds, "0\n1\n2\n3\n");
}

TEST(ChildProcessTest, InputPipeFeedsTheChildAndAGoneChildCostsNoSignal) {
  platform::ChildProcess echo;
  platform::ChildProcess::Options options;
  options.pipeInput = true;
  options.captureOutput = true;
  ASSERT_TRUE(echo.Start({"cat"}, options));
  EXPECT_TRUE(echo.WriteInput("one line\n"));
  echo.CloseInput();
  EXPECT_EQ(echo.ReadAllOutput(), "one line\n");
  EXPECT_EQ(echo.Wait(), 0);

  // Writing to a child that has ended fails instead of ending this program with SIGPIPE.
  platform::ChildProcess gone;
  ASSERT_TRUE(gone.Start({"true"}, options));
  gone.Wait();
  EXPECT_FALSE(gone.WriteInput(std::string(1 << 20, 'x')));
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

// A shell command's own children go with it when it leads its group, and only then.
TEST(ChildProcessTest, KillEndsTheGroupOfAChildThatLeadsOne) {
  for (bool ownGroup : {true, false}) {
    SCOPED_TRACE(ownGroup);
    platform::ChildProcess::Options options;
    options.captureOutput = true;
    options.ownProcessGroup = ownGroup;
    platform::ChildProcess shell;
    // The grandchild's output goes elsewhere, so the pipe ends with the shell's line.
    ASSERT_TRUE(shell.Start({"/bin/sh", "-c", "sleep 100 >/dev/null & echo $!; wait"}, options));
    std::string line;
    char c;
    while (read(shell.OutputFd(), &c, 1) == 1 && c != '\n') line += c;
    const pid_t grandchild = static_cast<pid_t>(std::stoi(line));
    shell.Kill();
    shell.Wait();
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
      // A killed grandchild may stay a zombie of whoever adopted it: its state tells.
      FILE* stat = std::fopen(("/proc/" + std::to_string(grandchild) + "/stat").c_str(), "r");
      char state = 'X';
      if (stat) {
        if (std::fscanf(stat, "%*d %*s %c", &state) != 1) state = 'X';
        std::fclose(stat);
      }
      gone = state == 'X' || state == 'Z';
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(gone, ownGroup);
    if (!gone) kill(grandchild, SIGKILL);
  }
}

// A converter must not outlive the program that waits for it, even one killed outright;
// other children (an opened document, a detached command) live on.
TEST(ChildProcessTest, AChildMeantToDieWithItsStarterEndsWhenTheStartingThreadDoes) {
  for (bool dieWithParent : {true, false}) {
    SCOPED_TRACE(dieWithParent);
    pid_t pid = -1;
    std::thread starter([&] {
      platform::ChildProcess child;
      platform::ChildProcess::Options options;
      options.dieWithParent = dieWithParent;
      options.captureOutput = true;
      ASSERT_TRUE(child.Start({"sh", "-c", "echo started; exec sleep 100"}, options));
      char c;
      ASSERT_EQ(read(child.OutputFd(), &c, 1), 1);  // it runs: the exec is done
      pid = child.Pid();
      // Leaves without waiting: the destructor hands the child to a reaper.
    });
    starter.join();
    ASSERT_GT(pid, 0);
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
      ended = kill(pid, 0) != 0;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(ended, dieWithParent);
    if (!ended) kill(pid, SIGKILL);
  }
  platform::ChildProcess missing;
  platform::ChildProcess::Options options;
  options.dieWithParent = true;
  errno = 0;
  EXPECT_FALSE(missing.Start({"/no/such/program"}, options));
  EXPECT_EQ(errno, ENOENT);
}
