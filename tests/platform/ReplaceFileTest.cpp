/*
 * Replaces a file in a scratch folder and checks its bytes, mode and neighbours, then checks that
 * a missing parent folder makes the call fail and stays missing.
 */
#include "platform/ReplaceFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "tests/support/TestFolder.h"

TEST(ReplaceFileTest, ReplacesWholeContentAndLeavesNoTemporaryFile) {
  testing_support::TestFolder folder;
  const std::string path = folder.Write("data/script.xml", std::string(10000, 'o'));
  // Three bytes replace 10000, so leftover old content would show; the explicit length keeps the
  // zero byte in the string.
  ASSERT_TRUE(platform::ReplaceFile(path, std::string("n\0w", 3)));
  EXPECT_EQ(testing_support::TestFolder::Read(path), std::string("n\0w", 3));
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.File("data"))) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(ReplaceFileTest, MissingFolderFailsWithoutCreatingAnything) {
  testing_support::TestFolder folder;
  EXPECT_FALSE(platform::ReplaceFile(folder.File("no/such/file"), "x"));
  EXPECT_FALSE(std::filesystem::exists(folder.File("no")));
}
