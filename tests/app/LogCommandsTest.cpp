/*
 * Checks that viewing the log copies it and passes the copy to the desktop's opener. A small
 * script takes the opener's place and writes down the path it was given, which the test then reads
 * back.
 */
#include "app/LogCommands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/Log.h"
#include "tests/support/TestFolder.h"

TEST(LogCommandsTest, ViewLogOpensACopyWithTheDesktopOpener) {
  testing_support::TestFolder folder;
  // A recording opener first on PATH.
  const std::string opener = folder.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n");
  // The search along PATH runs only files with the execute right.
  chmod(opener.c_str(), 0755);
  const std::string oldPath = std::getenv("PATH");
  // Placed in front so that it is found before an installed opener.
  setenv("PATH", (folder.File("bin") + ":" + oldPath).c_str(), 1);

  ASSERT_TRUE(app::OpenLog(folder.File("quarvel.txt")));
  app::WriteLog("visible line");
  const std::string copy = app::ViewLog();
  EXPECT_EQ(copy, folder.File("Tovanix.txt"));
  EXPECT_EQ(testing_support::TestFolder::Read(copy), testing_support::TestFolder::Read(folder.File("quarvel.txt")));
  // The opener runs as a process of its own, so its file is awaited for up to 200 times 10 ms,
  // about two seconds.
  for (int i = 0; i < 200 && !std::filesystem::exists(folder.File("bin/opened")); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(testing_support::TestFolder::Read(folder.File("bin/opened")), copy);
  // Viewing must not close the log itself.
  EXPECT_TRUE(app::WriteLog("log still open"));
  app::CloseLog();
  setenv("PATH", oldPath.c_str(), 1);
}
