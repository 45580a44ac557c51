/*
 * Checks the helpers that split paths and make temporary files, using real files and folders
 * because the result can depend on what is on disk.
 */
#include "app/PathHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

TEST(PathHelpersTest, ProgramDirectoryEndsWithSlash) {
  app::SetProgramDirectoryForTesting("");
  const std::string dir = app::ProgramDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST(PathHelpersTest, PartsOfPaths) {
  TestFolder folder;
  folder.Write("clip.final.mp4", "x");
  folder.Write("clip", "x");
  std::filesystem::create_directories(folder.File("a.b"));
  // Only the last extension of an existing file is cut: "clip.final.mp4" gives "clip.final", but
  // the folder "a.b" keeps its whole name. A path without a slash comes back whole from all three
  // helpers, even as its directory.
  struct Case {
    std::string path, directory, fileName, baseName;
  } cases[] = {
      {folder.File("clip.final.mp4"), folder.Path(), "clip.final.mp4", "clip.final"},
      {folder.File("clip"), folder.Path(), "clip", "clip"},
      {folder.File("a.b"), folder.Path(), "a.b", "a.b"},
      {folder.File("a.b/"), folder.Path(), "", ""},
      {"noslash.txt", "noslash.txt", "noslash.txt", "noslash.txt"},
      {"/root.mp4", "/", "root.mp4", "root.mp4"},  // does not exist: no extension cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(app::DirectoryPart(c.path), c.directory);
    EXPECT_EQ(app::FileNamePart(c.path), c.fileName);
    EXPECT_EQ(app::BaseName(c.path), c.baseName);
  }
}

TEST(PathHelpersTest, TempFileNameCreatesEmptyFileWithPrefix) {
  const std::string path = app::TempFileName("tvx");
  ASSERT_FALSE(path.empty());
  EXPECT_NE(app::FileNamePart(path).find("tvx"), std::string::npos);
  EXPECT_EQ(path.substr(path.size() - 4), ".tmp");
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  // The first file still exists here, so the same prefix has to lead to another name.
  EXPECT_NE(app::TempFileName("tvx"), path);
  std::filesystem::remove(path);
}
