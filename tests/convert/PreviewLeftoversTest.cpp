#include "convert/PreviewLeftovers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

namespace fs = std::filesystem;

// The id of a process that has ended and been collected.
long EndedProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Only frames of runs that are over go; whatever another program, or a running copy of
// this one, keeps in the shared temporary folder stays.
TEST(PreviewLeftoversTest, RemovesOnlyMarkedFramesOfEndedRuns) {
  TestFolder folder;
  const std::string ended = "tovanix preview frame of process " + std::to_string(EndedProcessId()) + " started at 1\n";
  // This process's id with another start time: an earlier process that had the same id.
  const std::string reused = "tovanix preview frame of process " + std::to_string(getpid()) + " started at 1\n";
  struct Case {
    std::string stem;
    std::string reservation;  // text of the ".tmp"; empty with own: made by Mark
    bool own;
    bool removed;
  } cases[] = {
      {"PREaaaaaa", ended, false, true},
      {"PREbbbbbb", reused, false, true},
      {"PREcccccc", "", true, false},                // this running process's
      {"PREdddddd", "", false, false},               // no mark: not known to be ours
      {"PREeeeeee", "some other program's data", false, false},
      {"PREffffff", ended + std::string(200, 'x'), false, false},  // far longer than a mark
      {"OTHaaaaaa", ended, false, false},            // not a preview's name
  };
  for (const Case& c : cases) {
    const std::string reservation = folder.Write(c.stem + ".tmp", c.reservation);
    if (c.own) ASSERT_TRUE(convert::PreviewLeftovers::Mark(reservation));
    folder.Write(c.stem + ".jpg", "\xFF\xD8 frame");
  }
  fs::create_directories(folder.File("PREgggggg.tmp"));

  convert::PreviewLeftovers::RemoveFromEndedRuns(folder.Path());

  for (const Case& c : cases) {
    EXPECT_EQ(!fs::exists(folder.File(c.stem + ".tmp")), c.removed) << c.stem;
    EXPECT_EQ(!fs::exists(folder.File(c.stem + ".jpg")), c.removed) << c.stem;
  }
  EXPECT_TRUE(fs::is_directory(folder.File("PREgggggg.tmp")));
  convert::PreviewLeftovers::RemoveFromEndedRuns(folder.File("missing/"));
}

}  // namespace
