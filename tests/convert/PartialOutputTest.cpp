#include "convert/PartialOutput.h"

#include <gtest/gtest.h>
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

// Leftovers of a killed run carry its process id, so only their age tells they are dead;
// anything not named like one of ours is the user's and stays.
TEST(PartialOutputTest, RemovesOnlyItsOwnHiddenLeftoversOlderThanADay) {
  TestFolder folder;
  struct Case {
    const char* name;
    int ageHours;
    bool removed;
  } cases[] = {
      {".clip.part-4242-0.MP4", 30, true},
      {".clip.part-4242-17", 30, true},             // no extension
      {".a.b.part-1-2.WEBM", 25, true},             // dots in the stem
      {".clip.part-4242-1.MP4", 2, false},          // may still be written
      {"clip.part-4242-0.MP4", 30, false},          // not hidden
      {".clip.part-x-0.MP4", 30, false},            // not a process id
      {".clip.part-4242-0.MP4.bak", 30, false},     // more after the extension
      {".clip.MP4", 30, false},
      {"clip.MP4", 30, false},
  };
  for (const Case& c : cases) Age(folder.Write(c.name, "x"), std::chrono::hours(c.ageHours));
  fs::create_directories(folder.File(".d.part-1-1.MP4"));
  Age(folder.File(".d.part-1-1.MP4"), std::chrono::hours(30));

  convert::PartialOutput::RemoveStaleLeftovers(folder.Path());

  for (const Case& c : cases) EXPECT_EQ(!fs::exists(folder.File(c.name)), c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(folder.File(".d.part-1-1.MP4")));
  // A folder that is not there is no error.
  convert::PartialOutput::RemoveStaleLeftovers(folder.File("missing/"));
}

}  // namespace
