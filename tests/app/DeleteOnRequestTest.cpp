/*
 * Tests the two readings of the command line: a first argument "delete" asks for a file to be
 * removed in the background, and other arguments are files to import. StartDeleteOnRequest returns
 * only whether a thread was started, so the deletion itself is observed by polling the disk. The
 * tests use real files, folders and links, and an immutable file stands for one that cannot be
 * deleted yet.
 */
#include "app/DeleteOnRequest.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/TestFolder.h"

namespace {

using testing_support::TestFolder;

std::string CurrentFolder() { return std::filesystem::current_path().string(); }

// The deleting thread runs on its own; give it a generous while to act.
bool GoneWithin(const std::string& path, std::chrono::seconds cap) {
  // The steady clock keeps the limit right even if the system time is changed meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + cap;
  // symlink_status looks at the link itself, so a link whose target is missing still counts as
  // present.
  while (std::filesystem::symlink_status(path).type() != std::filesystem::file_type::not_found) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// An immutable file cannot be deleted, not even by root, until the flag is cleared. Needs
// root and a file system that knows the flag.
bool SetImmutable(const std::string& path, bool immutable) {
  // Reading rights are enough here, and an immutable file can still be opened this way to clear
  // its flag.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // Only the one bit changes; the file's other flags are written back as they were read.
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

// The word is matched in any letter case but only in first place and as a whole, so "deleted" and
// a later "delete" are ordinary files. Empty arguments are dropped, and "dir/.." is folded away
// although no such folder is needed: "dir/../c.avi" becomes c.avi in the current folder.
TEST(DeleteOnRequestTest, ImportPathsAreEveryArgumentMadeAbsoluteUnlessTheFirstIsDelete) {
  const std::string here = CurrentFolder();
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> paths;
  } cases[] = {
      {{}, {}},
      {{"a.mp4", "/abs/b.mkv"}, {here + "/a.mp4", "/abs/b.mkv"}},
      {{"dir/../c.avi", "./d e.mov"}, {here + "/c.avi", here + "/d e.mov"}},
      {{"", "a.mp4"}, {here + "/a.mp4"}},
      {{"delete", "/tmp/x"}, {}},
      {{"DeLeTe"}, {}},
      {{"deleted", "x"}, {here + "/deleted", here + "/x"}},
      {{"x", "delete"}, {here + "/x", here + "/delete"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::CommandLineImportPaths(c.arguments), c.paths) << (c.arguments.empty() ? "" : c.arguments[0]);
  }
}

// A thread needs both the word and a path that is not empty.
TEST(DeleteOnRequestTest, OnlyTheDeleteFormStartsAThread) {
  EXPECT_FALSE(app::StartDeleteOnRequest({}));
  EXPECT_FALSE(app::StartDeleteOnRequest({"delete"}));
  EXPECT_FALSE(app::StartDeleteOnRequest({"delete", ""}));
  EXPECT_FALSE(app::StartDeleteOnRequest({"a.mp4", "b.mp4"}));
  EXPECT_FALSE(app::StartDeleteOnRequest({"deletes", "b.mp4"}));
}

TEST(DeleteOnRequestTest, DeletesARegularFileButNeverAFolderALinkOrItsTarget) {
  TestFolder folder;
  const std::string file = folder.Write("old/setup.bin", "bytes");
  const std::string relative = folder.Write("old/relative.bin", "bytes");
  const std::string keptFolder = folder.File("old/folder");
  folder.Write("old/folder/inner.bin", "bytes");
  const std::string target = folder.Write("old/target.bin", "bytes");
  const std::string link = folder.File("old/link.bin");
  // The link points to a real file, so a deletion that followed it would show up as a missing
  // target.
  std::filesystem::create_symlink(target, link);

  // True means that a thread was started, not that the file is gone; GoneWithin waits for that.
  EXPECT_TRUE(app::StartDeleteOnRequest({"delete", file}));
  EXPECT_TRUE(GoneWithin(file, std::chrono::seconds(10)));

  // A relative path counts from the current folder at the call.
  const std::string before = CurrentFolder();
  std::filesystem::current_path(folder.File("old"));
  EXPECT_TRUE(app::StartDeleteOnRequest({"DELETE", "relative.bin"}));
  // The folder is changed back while the thread may not have run yet, so the path must have been
  // made absolute before the call returned.
  std::filesystem::current_path(before);
  EXPECT_TRUE(GoneWithin(relative, std::chrono::seconds(10)));

  // These requests also report true: what the path names is judged in the thread, not at the call.
  EXPECT_TRUE(app::StartDeleteOnRequest({"Delete", keptFolder}));
  EXPECT_TRUE(app::StartDeleteOnRequest({"delete", link}));
  EXPECT_TRUE(app::StartDeleteOnRequest({"delete", folder.File("old/missing.bin")}));
  // The threads decide at once; a moment later the folder, the link and its target stay.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(std::filesystem::is_directory(keptFolder));
  EXPECT_TRUE(std::filesystem::exists(keptFolder + "/inner.bin"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(TestFolder::Read(target), "bytes");
}

TEST(DeleteOnRequestTest, KeepsTryingWhileTheFileCannotBeDeletedYet) {
  TestFolder folder;
  const std::string file = folder.Write("held.bin", "bytes");
  if (!SetImmutable(file, true)) GTEST_SKIP() << "immutable files need root and a file system that knows them";
  // Lets the folder be removed whatever happens below.
  struct Release {
    std::string path;
    // Declared after the folder and therefore destroyed before it, so the flag is off when the
    // folder is cleaned up. Once the file is gone the open inside SetImmutable fails and nothing
    // happens.
    ~Release() { SetImmutable(path, false); }
  } release{file};

  EXPECT_TRUE(app::StartDeleteOnRequest({"delete", file}));
  // Long enough for the thread to meet the refusal while the flag is still set.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(std::filesystem::exists(file));
  ASSERT_TRUE(SetImmutable(file, false));
  // Succeeds only if the thread did not give up after its first failure.
  EXPECT_TRUE(GoneWithin(file, std::chrono::seconds(10)));
}

}  // namespace
