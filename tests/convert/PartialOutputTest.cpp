#include "convert/PartialOutput.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

namespace fs = std::filesystem;

void Age(const std::string& path, std::chrono::hours age) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

TEST(PartialOutputTest, HiddenNameKeepsTheExtensionAndTakesTheFinalNameOnlyOnCommit) {
  TestFolder folder;
  {
    convert::PartialOutput partial(folder.File("out/clip.MP4"));
    const std::string name = fs::path(partial.Path()).filename().string();
    EXPECT_EQ(name.front(), '.');
    EXPECT_EQ(fs::path(partial.Path()).extension(), ".MP4");
    folder.Write("out/" + name, "half");
  }
  EXPECT_TRUE(fs::is_empty(folder.File("out")));

  convert::PartialOutput partial(folder.File("out/clip.MP4"));
  folder.Write("out/" + fs::path(partial.Path()).filename().string(), "whole");
  EXPECT_EQ(partial.Commit(), "");
  EXPECT_EQ(TestFolder::Read(folder.File("out/clip.MP4")), "whole");
}

std::string OwnHiddenName(const std::string& finalName) {
  return fs::path(convert::PartialOutput("/nowhere/" + finalName).Path()).filename().string();
}

// Leftovers of a killed run carry its process id, so only their age tells they are dead.
// Only names this program makes for the batch's target are touched: a user's own files
// that look alike stay, however old.
TEST(PartialOutputTest, RemovesOnlyItsOwnHiddenLeftoversOfTheTargetOlderThanADay) {
  TestFolder folder;
  const std::string own = OwnHiddenName("clip.MP4");
  std::string forged = own;
  forged[forged.size() - 5] = forged[forged.size() - 5] == '0' ? '1' : '0';  // last check digit
  struct Case {
    std::string name;
    int ageHours;
    bool removed;
  } cases[] = {
      {own, 30, true},
      {OwnHiddenName("a.b.MP4"), 25, true},             // dots in the stem
      {OwnHiddenName("fresh.MP4"), 2, false},           // may still be written
      {OwnHiddenName("clip.MP3"), 30, false},           // another target's
      {OwnHiddenName("clip.mp4"), 30, false},           // the extension's case differs
      {own.substr(1), 30, false},                       // not hidden
      {own + ".bak", 30, false},                        // more after the extension
      {forged, 30, false},                              // the check does not match
      {".diary.part-2023-01.txt", 30, false},
      {".diary.part-2023-01.MP4", 30, false},
      {".clip.part-4242-0.MP4", 30, false},             // the shape without a check
      {".clip.part-4242-0-deadbeef.MP4", 30, false},    // a check made up
      {".clip.MP4", 30, false},
      {"clip.MP4", 30, false},
  };
  for (const Case& c : cases) Age(folder.Write(c.name, "x"), std::chrono::hours(c.ageHours));
  const std::string ownFolder = OwnHiddenName("d.MP4");
  fs::create_directories(folder.File(ownFolder));
  Age(folder.File(ownFolder), std::chrono::hours(30));

  convert::PartialOutput::RemoveStaleLeftovers(folder.Path(), "MP4");

  for (const Case& c : cases) EXPECT_EQ(!fs::exists(folder.File(c.name)), c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(folder.File(ownFolder)));
  // A folder that is not there is no error.
  convert::PartialOutput::RemoveStaleLeftovers(folder.File("missing/"), "MP4");
}

TEST(PartialOutputTest, AVeryLongNameStaysWithinTheFileSystemsLimitAndIsStillKnown) {
  const std::string name = OwnHiddenName(std::string(300, 'x') + ".MP4");
  EXPECT_LE(name.size(), 255u);
  EXPECT_TRUE(convert::PartialOutput::IsOwnHiddenName(name, "MP4")) << name;
}

// The hidden name another process made for the final path; that process has ended.
std::string HiddenNameOfAnEndedProcess(const std::string& finalPath) {
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const std::string name = fs::path(convert::PartialOutput(finalPath).Path()).filename().string();
    ssize_t written = write(pipe[1], name.data(), name.size());
    _exit(written == static_cast<ssize_t>(name.size()) ? 0 : 1);
  }
  close(pipe[1]);
  std::string name;
  char buffer[512];
  for (ssize_t n; (n = read(pipe[0], buffer, sizeof buffer)) > 0;) name.append(buffer, static_cast<size_t>(n));
  close(pipe[0]);
  waitpid(child, nullptr, 0);
  return name;
}

// A job that was converting when the program was killed: its hidden output goes when the
// job is listed again, at once (not after a day); a live process's, other outputs' and a
// user's own files stay.
TEST(PartialOutputTest, TheLeftoverOfAKilledConversionGoesAndNothingElse) {
  TestFolder folder;
  const std::string final = folder.File("out/clip.MP4");
  struct Case {
    std::string name;
    bool removed;
  } cases[] = {
      {HiddenNameOfAnEndedProcess(final), true},
      {fs::path(convert::PartialOutput(final).Path()).filename().string(), false},  // this process lives
      {HiddenNameOfAnEndedProcess(folder.File("out/other.MP4")), false},
      {HiddenNameOfAnEndedProcess(folder.File("out/clip.MKV")), false},
      {".clip.part-1-2-00000000.MP4", false},
      {"clip.MP4", false},
  };
  for (const Case& c : cases) folder.Write("out/" + c.name, "half");
  convert::PartialOutput::RemoveLeftoversOf(final);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(folder.File("out/" + c.name)), !c.removed) << c.name;
}

}  // namespace
