/*
 * Drives imports through a job list and watches them from two sides: the jobs in the list and the
 * messages a recording target receives. Imports run in the background, so a test calls
 * ImportPaths, then WaitForImports, and only then compares. The target is declared before the list
 * in these tests, because the list reports to it and must be destroyed first. Small trees of real
 * files, links and a pipe supply the input.
 */
#include "convert/FileImport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>

#include "app/Messages.h"
#include "convert/JobList.h"
#include "platform/CodePage.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

// Gives the names in list order, so comparisons check the order as well as the content.
std::vector<std::string> Names(const convert::JobList& jobs) {
  std::vector<std::string> names;
  for (const auto& job : jobs.Snapshot()) names.push_back(job->name);
  return names;
}

TEST(FileImportTest, FormatSizeExamples) {
  // Units step by 1024, and from 1 KB on two decimals are shown: 1536 / 1024 gives "1.50 KB", and
  // 5000000000 / 1073741824 = 4.656 is rounded to "4.66 GB". Below 1024 the plain count stays,
  // with "byte" even for 0.
  struct Case {
    uint64_t bytes;
    std::string text;
  } cases[] = {
      {0, "0 byte"},          {1023, "1023 byte"},       {1024, "1.00 KB"},
      {1536, "1.50 KB"},      {1048576, "1.00 MB"},      {660ull * 1048576, "660.00 MB"},
      {1073741824, "1.00 GB"}, {5000000000ull, "4.66 GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert::FormatSize(c.bytes), c.text) << c.bytes;
}

TEST(FileImportTest, FolderTreeScanSkipsWhatIsNoMediaFileAndNeverLoops) {
  TestFolder folder;
  const std::string tree = folder.File("tree/");
  // Quotes and a line break are legal in a file name here and must reach the job's name and path
  // unchanged.
  const std::string odd = "it's \"quoted\" and\nnew line.mp4";
  folder.Write("tree/README", "no dot");
  folder.Write("tree/a.b.c", "12345");
  folder.Write("tree/" + odd, "x");
  folder.Write("tree/sub/deep.mkv", "xx");
  folder.Write("tree/sub/z.avi", "xyz");
  folder.Write("outside/target.mov", "1234567");
  std::filesystem::create_directory_symlink(tree, tree + "sub/loop");           // a link loop
  std::filesystem::create_symlink(folder.File("outside/target.mov"), tree + "link.mov");
  std::filesystem::create_symlink(folder.File("missing.mp4"), tree + "dangling.mp4");
  // The pipe has a media extension but is no regular file, so the name alone must not get it
  // listed.
  ASSERT_EQ(mkfifo((tree + "pipe.mp4").c_str(), 0600), 0);

  convert_test::RecordingTarget target;
  convert::JobList jobs(target);
  jobs.ImportPaths({tree});
  jobs.WaitForImports();

  // A folder's own files come before those of its sub-folders. README has no extension, the
  // dangling link has no file behind it, and the link back to the tree adds nothing a second time.
  EXPECT_EQ(Names(jobs), (std::vector<std::string>{"a.b.c", odd, "link.mov", "deep.mkv", "z.avi"}));
  const auto listed = jobs.Snapshot();
  ASSERT_EQ(listed.size(), 5u);
  // The type is what follows the last dot, in capitals: "a.b.c" gives "C".
  EXPECT_EQ(listed[0]->sourceType, "C");
  EXPECT_EQ(listed[0]->size, 5u);
  EXPECT_EQ(listed[0]->path, tree + "a.b.c");
  EXPECT_EQ(listed[1]->path, tree + odd);
  EXPECT_EQ(listed[2]->size, 7u);  // the size of the file behind the link
  EXPECT_EQ(listed[3]->path, tree + "sub/deep.mkv");

  // Messages: import begins, a 1038 per job in list order, import ends.
  const auto messages = target.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front().message, app::kMsgImportBegin);
  EXPECT_EQ(messages.back().message, app::kMsgImportEnd);
  std::vector<intptr_t> added;
  for (const auto& m : target.Messages(app::kMsgJobAdded)) added.push_back(m.lParam);
  ASSERT_EQ(added.size(), 5u);
  // The message carries the job's raw address. The snapshot taken above keeps the jobs alive while
  // the addresses are compared.
  for (size_t i = 0; i < added.size(); ++i) EXPECT_EQ(added[i], reinterpret_cast<intptr_t>(listed[i].get()));
  EXPECT_EQ(jobs.ImportCount(), 5);

  // Each folder counts its own files; after a sub-folder the parent's count goes on.
  std::vector<std::string> expected;
  // The tree's three own files count 1, 2, 3, then the two in "sub" start again at 1. The total of
  // 5 is found only in ImportCount.
  for (int n : {1, 2, 3, 1, 2}) {
    expected.push_back(platform::Utf8ToAnsi("已找到 " + std::to_string(n) + " 个文件"));
  }
  EXPECT_EQ(target.StatusTexts(), expected);
}

TEST(FileImportTest, GivenPathsSkipListedAndMissingOnesButFoldersListAgain) {
  TestFolder folder;
  const std::string clip = folder.Write("media/clip.mp4", "abc");
  folder.Write("media/other.avi", "abcd");
  convert_test::RecordingTarget target;
  convert::JobList jobs(target);

  // The same path twice in one call is listed once, and the two paths with no file behind them are
  // passed over without ending the import.
  jobs.ImportPaths({clip, clip, folder.File("nothing.mp4"), folder.File("media/README-less")});
  jobs.WaitForImports();
  EXPECT_EQ(Names(jobs), (std::vector<std::string>{"clip.mp4"}));

  jobs.ResetImportCount();
  jobs.ImportPaths({folder.File("media"), folder.File("media")});
  jobs.WaitForImports();
  // The first entry is left from the import above. Each of the two folder imports then adds both
  // files again, which makes the 4 counted since the reset.
  EXPECT_EQ(Names(jobs), (std::vector<std::string>{"clip.mp4", "clip.mp4", "other.avi", "clip.mp4", "other.avi"}));
  EXPECT_EQ(jobs.ImportCount(), 4);

  // An import that adds nothing still begins and ends.
  jobs.ResetImportCount();
  jobs.ImportPaths({});
  jobs.WaitForImports();
  EXPECT_EQ(target.CountOf(app::kMsgImportBegin), 3);
  EXPECT_EQ(target.CountOf(app::kMsgImportEnd), 3);
  EXPECT_EQ(jobs.ImportCount(), 0);
}

// Two drops of one file at once: both imports start together, so without one step for
// "is it listed" and "list it" both would find the file missing and list it.
TEST(FileImportTest, TwoImportsOfOneFileAtOnceListItOnce) {
  TestFolder folder;
  const std::string clip = folder.Write("clip.mp4", "abc");
  // Whether the two imports collide depends on timing, so one round would prove little.
  for (int round = 0; round < 200; ++round) {
    convert_test::RecordingTarget target;
    std::mutex lock;
    std::condition_variable bothBegun;
    int begun = 0;
    // Holds each import at its first message until the other has begun too. The wait releases the
    // lock, so the second import can get in to raise the count. After five seconds it gives up, so
    // imports run one after the other would fail to meet but not hang.
    target.onMessage = [&](uint32_t message, intptr_t, intptr_t) {
      if (message != app::kMsgImportBegin) return;
      std::unique_lock<std::mutex> guard(lock);
      ++begun;
      bothBegun.notify_all();
      bothBegun.wait_for(guard, std::chrono::seconds(5), [&] { return begun >= 2; });
    };
    convert::JobList jobs(target);
    jobs.ImportPaths({clip});
    jobs.ImportPaths({clip});
    jobs.WaitForImports();
    ASSERT_EQ(jobs.Count(), 1u) << "round " << round;
    const auto ends = target.Messages(app::kMsgImportEnd);
    ASSERT_EQ(ends.size(), 2u);
    // The end message carries how many files that import added. Either import may win, so only the
    // sum is fixed: 1 + 0 or 0 + 1.
    EXPECT_EQ(ends[0].lParam + ends[1].lParam, 1);
  }
}

}  // namespace
