/*
 * Runs the real main window against a file list stored in queue.sqlite and checks what survives
 * its end. The fixture gives each test a program folder of its own, so a store can be prepared,
 * damaged or held there before a window opens it. One test converts, restarts the window and
 * retries. The other two put an obstacle in place first and create the window afterwards, then
 * read the log for what the window reported.
 */
#include "ui/KeptQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Log.h"
#include "convert/ConversionJob.h"
#include "convert/JobList.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/toolkit/CControlUI.h"

namespace {

std::vector<convert::JobState> States(ui_test::MainWindowFixture& fixture) {
  std::vector<convert::JobState> states;
  for (const auto& job : fixture.Window().Jobs()->Snapshot()) states.push_back(job->State());
  return states;
}

// Waits in two steps because a batch that has not begun also counts as not running: without the
// first wait, the second could succeed before any conversion. Returns false when the start takes
// over 10 seconds or the run over 120.
bool RunBatch(ui_test::MainWindowFixture& fixture) {
  fixture.Click("btnStart");
  return toolkit_test::PumpUntil([&] { return fixture.Window().Batch()->Running(); }, 10000) &&
         toolkit_test::PumpUntil([&] { return !fixture.Window().Batch()->Running(); }, 120000);
}

// A finished batch, a second Start, a restart: converted rows stay converted, failed ones
// keep their reason and their target, and nothing is converted twice.
TEST(KeptQueueTest, RowsComeBackAfterARestartAndAStartConvertsOnlyWhatIsLeft) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  const std::string media = fixture.MediaFolder();
  ASSERT_TRUE(ui_test::MakeClip(media + "a.mp4", "160x90", 0.5));
  ASSERT_TRUE(ui_test::MakeClip(media + "b.mp4", "160x90", 0.5));
  // 4096 equal bytes under an .mp4 name: the file gets a row like a clip, but its conversion
  // fails, which gives the batch its one failed job.
  std::ofstream(media + "broken.mp4") << std::string(4096, '\x5a');
  fixture.Drop({media + "a.mp4", media + "b.mp4", media + "broken.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(3));
  ASSERT_TRUE(fixture.PickTarget("WEBM"));
  ASSERT_TRUE(RunBatch(fixture));
  const std::vector<convert::JobState> ended = {convert::kJobConverted, convert::kJobConverted, convert::kJobFailed};
  ASSERT_EQ(States(fixture), ended);
  // Taken before the second Start, so that any later rewrite of a.WEBM shows up as a changed time.
  const auto written = std::filesystem::last_write_time(fixture.OutputFolder() + "a.WEBM");

  fixture.Click("btnStart");
  EXPECT_FALSE(fixture.Window().Batch()->Running());
  EXPECT_EQ(fixture.StatusText(), "Nothing left to convert: 2 converted, 1 failed (retry them from the row menu)");

  fixture.RestartWindow();
  ASSERT_TRUE(fixture.WaitForRows(3));
  EXPECT_EQ(States(fixture), ended);
  // The job list belongs to the new window, so this reason must have come back from the store.
  EXPECT_NE(fixture.Window().Jobs()->JobAt(2)->ErrorText(), "");
  ASSERT_TRUE(fixture.PickTarget("MP3"));
  EXPECT_EQ(fixture.RowText(0, "lblDstType"), "WEBM") << "a row that ran keeps its target";
  EXPECT_EQ(fixture.RowText(2, "lblDstType"), "WEBM");
  fixture.Click("btnStart");
  EXPECT_FALSE(fixture.Window().Batch()->Running());
  EXPECT_EQ(std::filesystem::last_write_time(fixture.OutputFolder() + "a.WEBM"), written);

  // Retried from the main menu: converted to the target it was started with, not MP3.
  const auto broken = fixture.Window().Jobs()->JobAt(2);
  ASSERT_TRUE(fixture.Window().RunMenuCommand("menuRetryFailed"));
  // The job must have left the failed state here, or the wait below could be satisfied by the old
  // failure without a retry having run.
  EXPECT_NE(broken->State(), convert::kJobFailed);
  ASSERT_TRUE(toolkit_test::PumpUntil(
      [&] { return broken->State() == convert::kJobFailed && !fixture.Window().Batch()->Running(); }, 120000));
  EXPECT_EQ(broken->OutputPath(), fixture.OutputFolder() + "broken.WEBM");
  // The first two rows are still converted, so the retry changed no result but its own.
  EXPECT_EQ(States(fixture), ended);
}

TEST(KeptQueueTest, AnUnreadableQueueIsMovedAsideAndTheWindowStartsEmpty) {
  ui_test::MainWindowFixture fixture({.language = "English", .create = false});
  const std::string store = fixture.Folder() + "queue.sqlite";
  // Written while no window exists; the temporary stream closes at the end of the statement, so
  // the text is on disk when CreateWindow opens the store.
  std::ofstream(store) << "not a database, but a user's notes\n";
  fixture.CreateWindow();
  EXPECT_TRUE(fixture.Window().Kept()->Keeping());
  EXPECT_EQ(fixture.Window().Rows()->RowCount(), 0);
  std::vector<std::string> aside;
  for (const auto& entry : std::filesystem::directory_iterator(fixture.Folder())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("queue.sqlite.damaged-", 0) == 0) aside.push_back(name);
  }
  // An assertion rather than an expectation, since aside[0] is read below and needs an entry.
  ASSERT_EQ(aside.size(), 1u);
  const std::string log = testing_support::ReadLogText(app::LogFilePath());
  EXPECT_NE(log.find("The kept file list could not be read; it was moved to " + fixture.Folder() + aside[0]),
            std::string::npos)
      << log;
}

TEST(KeptQueueTest, ASecondCopyRunsWithoutKeepingAndSaysSo) {
  ui_test::MainWindowFixture fixture({.language = "English", .create = false});
  // The first copy holds the queue.
  convert::QueueStore::Opened first = convert::QueueStore::Open(fixture.Folder() + "queue.sqlite");
  // Unless this store really is the holder, the window would have no rival and the checks below
  // would prove nothing.
  ASSERT_EQ(first.state, convert::QueueStore::OpenState::kKept);
  fixture.CreateWindow();
  EXPECT_FALSE(fixture.Window().Kept()->Keeping());
  const std::string log = testing_support::ReadLogText(app::LogFilePath());
  EXPECT_NE(log.find("Another running copy keeps the file list"), std::string::npos) << log;
  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "a.mp4", "160x90", 0.5));
  fixture.Drop({fixture.MediaFolder() + "a.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(1));
  // Flushed and released before the file is opened again, so that the last Open reads the stored
  // list instead of meeting the hold that turned the window away.
  first.store->Flush();
  first.store.reset();
  // Nothing of the second copy went into the first one's queue.
  EXPECT_TRUE(convert::QueueStore::Open(fixture.Folder() + "queue.sqlite").kept.empty());
}

}  // namespace
