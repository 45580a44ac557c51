// Where a job's output goes with the folder tree kept, and that no path leads out of the
// output folder.
#include "convert/KeptFolderTree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "convert/ConversionJob.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

// Builds a job as an import would leave it, with the dropped folder as its root; an empty root
// stands for a file added on its own. The size plays no part here. The call also creates the
// folders it names, so it changes the disk.
std::string FolderOf(const std::string& outputFolder, const std::string& path, const std::string& root) {
  convert::ConversionJob job(path, 0);
  job.SetImportRoot(root);
  return convert::KeptTreeFolder(outputFolder, job);
}

TEST(KeptFolderTreeTest, AFileKeepsItsPlaceBelowTheDroppedFoldersParent) {
  TestFolder folder;
  const std::string out = folder.File("out/");
  struct Case {
    const char* path;
    // The dropped folder whose own name is kept: for /media/Trip, the part /media is cut off and
    // "Trip/Day 1/" remains below the output folder. A closing slash or a "./" in the root makes
    // no difference.
    const char* root;
    const char* folder;  // below out/
  } cases[] = {
      {"/media/Trip/Day 1/clip.mp4", "/media/Trip", "Trip/Day 1/"},
      {"/media/Trip/Day 1/Evening/clip.mp4", "/media/Trip", "Trip/Day 1/Evening/"},
      {"/media/Trip/clip.mp4", "/media/Trip", "Trip/"},
      {"/media/Trip/clip.mp4", "/media/Trip/", "Trip/"},
      {"/media/Trip/clip.mp4", "/media/./Trip", "Trip/"},
      // Added on its own.
      {"/media/Trip/clip.mp4", "", ""},
      // Not below its root, or leading up and out of it.
      {"/media/Other/clip.mp4", "/media/Trip", ""},
      {"/media/Trip/../../etc/clip.mp4", "/media/Trip", ""},
      {"relative/clip.mp4", "relative", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " from " + c.root);
    EXPECT_EQ(FolderOf(out, c.path, c.root), out + c.folder);
  }
  // The folders are really made, since a converter could not write into a missing one.
  EXPECT_TRUE(std::filesystem::is_directory(out + "Trip/Day 1/Evening"));
}

TEST(KeptFolderTreeTest, AFolderOnTheWayThatIsALinkOrAFileSendsTheOutputToTheOutputFolder) {
  TestFolder folder;
  const std::string out = folder.File("out/");
  std::filesystem::create_directories(folder.File("elsewhere"));
  // The output folder must exist before the link can be placed in it.
  std::filesystem::create_directories(out);
  std::filesystem::create_directory_symlink(folder.File("elsewhere"), out + "Trip");
  folder.Write("out/Home", "a file where the folder would be");

  // "Trip" leads to a real folder, so a check that follows links would accept it. The answer is
  // the output folder itself, not some part of the way.
  EXPECT_EQ(FolderOf(out, "/media/Trip/Day 1/clip.mp4", "/media/Trip"), out);
  EXPECT_EQ(FolderOf(out, "/media/Home/clip.mp4", "/media/Home"), out);
  EXPECT_TRUE(std::filesystem::is_empty(folder.File("elsewhere"))) << "a folder was made through the link";
}

}  // namespace
