/*
 * Runs whole conversion batches through a real main window: clips are made on disk, dropped in as
 * rows, given a target and started by a click. The event loop is then pumped until the batch's
 * running state changes, and the outcome is read from the row labels, the status line, the tray
 * tip and the output folder. The order matters: rows must have arrived before a target is picked,
 * and the start button works as Stop while a batch runs, so a second click counts only once the
 * first has taken effect. The tests of progress and remaining-time texts call the formatting
 * functions directly and need no window.
 */
#include "ui/BatchControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/LanguagePacks.h"
#include "app/APPCONFIG.h"
#include "app/ProductIdentity.h"
#include "convert/ConversionJob.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "convert/RemainingTime.h"
#include "ui/JobRowView.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CLabelUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace {

// The name is searched for inside one row, since every row has a label of that name. The search is
// repeated on each call, so polling lambdas read the control the row has at that moment. The row
// must already exist, which is why tests call WaitForRows first.
toolkit::CControlUI* ProgressLabel(ui_test::MainWindowFixture& fixture, int row) {
  return fixture.Window().Rows()->RowControl(row)->FindControlByName("lblProgress");
}

// directory_iterator gives no fixed order, so the names are sorted to be comparable with a literal
// list. Names that begin with a dot are listed too, which lets the tests notice hidden leftovers.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BatchControlTest, ABatchTakesEveryRowToConvertedAndACorruptFileToFailedWithItsReason) {
  ui_test::MainWindowFixture fixture;
  const std::string media = fixture.MediaFolder();
  ASSERT_TRUE(ui_test::MakeClip(media + "a.mp4"));
  ASSERT_TRUE(ui_test::MakeClip(media + "b.mkv", "160x90"));
  // The extension gets this file accepted as a row, but 4096 equal bytes hold no media, so it
  // fails in conversion. The temporary stream closes at the end of the statement, so the file is
  // complete before the drop.
  std::ofstream(media + "broken.mp4") << std::string(4096, '\x5a');
  fixture.Drop({media + "a.mp4", media + "b.mkv", media + "broken.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(3));
  ASSERT_TRUE(fixture.PickTarget("WEBM"));

  // Taken while the remove button is still visible, to compare with the position during the run.
  const int formatLeft = fixture.Find("lblConverTo")->GetPos().left;
  fixture.Click("btnStart");
  // The batch has to be seen running first. Without this wait, the later wait for "not running"
  // could succeed before anything had started.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return fixture.Window().Batch()->Running(); }, 10000));
  EXPECT_TRUE(fixture.Find("btnStart")->IsEnabled()) << "the start button turns into Stop";
  EXPECT_FALSE(fixture.Find("cmbConverTo")->IsEnabled());
  EXPECT_FALSE(fixture.Find("btnDel")->IsVisible());
  // A round of events comes before the position is read, so that a layout change following the
  // hiding would show.
  toolkit_test::PumpEvents();
  EXPECT_EQ(fixture.Find("lblConverTo")->GetPos().left, formatLeft) << "hiding remove and clear moves nothing else";
  EXPECT_NE(fixture.Window().TrayTip().find("/3"), std::string::npos) << fixture.Window().TrayTip();
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !fixture.Window().Batch()->Running(); }, 120000));
  EXPECT_EQ(fixture.Window().TrayTip(), app::Identity().productName);

  EXPECT_EQ(ProgressLabel(fixture, 0)->GetTag(), convert::kJobConverted);
  EXPECT_EQ(ProgressLabel(fixture, 1)->GetTag(), convert::kJobConverted);
  EXPECT_EQ(ProgressLabel(fixture, 2)->GetTag(), convert::kJobFailed);
  EXPECT_NE(ProgressLabel(fixture, 2)->GetToolTip(), "");
  EXPECT_TRUE(std::filesystem::exists(fixture.OutputFolder() + "a.WEBM"));
  EXPECT_TRUE(std::filesystem::exists(fixture.OutputFolder() + "b.WEBM"));
  // Comparing the full listing, not just the two expected names, also proves that the failed row
  // left no output or partial file.
  EXPECT_EQ(FilesIn(fixture.OutputFolder()), (std::vector<std::string>{"a.WEBM", "b.WEBM"}));
  EXPECT_TRUE(fixture.Find("cmbConverTo")->IsEnabled());
  EXPECT_TRUE(fixture.Find("btnDel")->IsVisible());
  EXPECT_NE(fixture.StatusText(), "");
  EXPECT_TRUE(fixture.SaveShot(fixture.Folder() + "shots/converted.png"));
}

// With skipping on, a row whose whole output is already there is left alone and says so.
TEST(BatchControlTest, ARowWhoseWholeOutputIsThereReadsAlreadyConverted) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  app::Settings().skipexisting.intValue = 1;
  const std::string media = fixture.MediaFolder();
  ASSERT_TRUE(ui_test::MakeClip(media + "a.mp4", "160x90"));
  // The output is a playable clip of the source's size under the name the conversion would use, so
  // it counts as whole and not merely present.
  ASSERT_TRUE(ui_test::MakeClip(fixture.OutputFolder() + "a.WEBM", "160x90"));
  // Compared again after the batch: an unchanged write time shows the file was not converted a
  // second time.
  const auto before = std::filesystem::last_write_time(fixture.OutputFolder() + "a.WEBM");
  fixture.Drop({media + "a.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(1));
  ASSERT_TRUE(fixture.PickTarget("WEBM"));
  fixture.Click("btnStart");
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return fixture.Window().Batch()->Running(); }, 10000));
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !fixture.Window().Batch()->Running(); }, 60000));
  EXPECT_EQ(ProgressLabel(fixture, 0)->GetTag(), convert::kJobConverted);
  // A skipped row carries the same tag as a converted one, so only the text tells them apart.
  EXPECT_EQ(ProgressLabel(fixture, 0)->GetText(), "Already converted");
  auto* label = dynamic_cast<toolkit::CLabelUI*>(ProgressLabel(fixture, 0));
  ASSERT_NE(label, nullptr);
  // The width is measured in the label's own font, taken from its paint manager, because another
  // font would give a meaningless comparison with the label's width.
  const QFont font = label->GetManager()->GetFont(label->GetFont());
  EXPECT_LE(QFontMetrics(font).horizontalAdvance(QString::fromStdString(label->GetText())), label->GetPos().GetWidth())
      << "the row shows the whole reason";
  EXPECT_EQ(std::filesystem::last_write_time(fixture.OutputFolder() + "a.WEBM"), before);
  EXPECT_NE(fixture.StatusText().find("1 already converted"), std::string::npos) << fixture.StatusText();
  EXPECT_TRUE(fixture.SaveShot(fixture.Folder() + "shots/already-converted.png"));
  // An extra copy for whoever sets the variable; its result is not checked, so a failed save does
  // not fail the test.
  if (const char* keep = std::getenv("TOVANIX_SHOTS")) fixture.SaveShot(std::string(keep) + "/already-converted.png");
}

// percentSum adds up the percentages of all rows, and the result is that sum divided by the row
// count, rounded down: 3 * 100 + 62 = 362, and 362 / 11 gives 32. A total of 0 must read 0% and
// not divide by zero.
TEST(BatchControlTest, ProgressCountsConvertedRowsAndTheWholeBatchsPercentage) {
  const struct {
    int converted, total, percentSum;
    const char* text;
  } cases[] = {
      {0, 11, 0, "已转换 0/11，0%"},
      {3, 11, 3 * 100 + 62, "已转换 3/11，32%"},
      {11, 11, 1100, "已转换 11/11，100%"},
      {0, 0, 0, "已转换 0/0，0%"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::BatchProgressText(c.converted, c.total, c.percentSum), c.text);
}

TEST(BatchControlTest, ARunningBatchShowsTheRowsAndTheWholeBatchsRemainingTime) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  const std::string media = fixture.MediaFolder();
  // Twenty seconds of video per clip keep the batch running long enough for a pace to be measured
  // and shown.
  const auto clips = ui_test::MakeClips(media, {"a.mp4", "b.mp4", "c.mp4", "d.mp4"}, "640x360", 20.0);
  ASSERT_EQ(clips.size(), 4u);
  fixture.Drop(clips);
  ASSERT_TRUE(fixture.WaitForRows(4));
  ASSERT_TRUE(fixture.PickTarget("WEBM"));

  fixture.Click("btnStart");
  // "12% · 0:41 left" on a converting row, once its own pace is known.
  const auto rowCountsDown = [&] {
    // Any of the four rows will do, so the test does not depend on which one gets its estimate
    // first.
    for (int row = 0; row < 4; ++row) {
      if (ProgressLabel(fixture, row)->GetText().find(" left") != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(toolkit_test::PumpUntil(rowCountsDown, 60000)) << ProgressLabel(fixture, 0)->GetText();
  // "1 of 4 converted, 40 % — about 2 min left, done at 23:41"
  EXPECT_TRUE(toolkit_test::PumpUntil([&] { return fixture.StatusText().find(" left, done at ") != std::string::npos; },
                                      60000))
      << fixture.StatusText();
  // One copy serves the checks below. No events are pumped before the tray tip is compared, so
  // progress cannot change one text between the two reads.
  const std::string status = fixture.StatusText();
  EXPECT_NE(status.find(" of 4 converted"), std::string::npos) << status;
  EXPECT_EQ(fixture.Window().TrayTip(), status) << "the tray's tip says the same";
  EXPECT_TRUE(fixture.SaveShot(fixture.Folder() + "shots/remaining.png"));

  fixture.Click("btnStart");  // Stop: the countdown ends with it
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !fixture.Window().Batch()->Running(); }, 20000));
  EXPECT_EQ(fixture.StatusText().find(" left"), std::string::npos) << fixture.StatusText();
  for (int row = 0; row < 4; ++row) EXPECT_EQ(ProgressLabel(fixture, row)->GetText().find(" left"), std::string::npos);
}

TEST(BatchControlTest, TheRemainingTimeReadsRoughlyWithTheClockTimeOfTheEnd) {
  // The finish time is shown as local time, so the zone is pinned, and tzset makes the C library
  // take it up.
  setenv("TZ", "UTC", 1);
  tzset();
  const std::time_t tenPast = 23 * 3600 + 10 * 60;
  // 31 * 60 + 5 seconds after 23:10:00 is 23:41:05, shown as 23:41, and the duration drops its 5
  // seconds. A negative estimate, as in the next case, returns the progress text unchanged.
  EXPECT_EQ(ui::BatchRemainingText("已转换 3/11，42%", 31 * 60 + 5, tenPast), "已转换 3/11，42% — 约剩 31 分钟，预计 23:41 完成");
  EXPECT_EQ(ui::BatchRemainingText("已转换 0/11，0%", -1, tenPast), "已转换 0/11，0%") << "no estimate, no guess";
}

// Every pack fills every place of the remaining-time texts: a translation that lost one
// would show a bare "%2" or drop the finish time.
TEST(BatchControlTest, EveryPackSaysTheRemainingTimeWithAllItsParts) {
  setenv("TZ", "UTC", 1);
  tzset();
  ASSERT_TRUE(app::ScanLanguages(testing_support::SourceRoot() + "lang"));
  for (const std::string name : {"简体中文", "繁體中文", "English"}) {
    SCOPED_TRACE(name);
    // The text functions take no language argument; they use the pack selected here for the whole
    // process.
    ASSERT_TRUE(app::SelectLanguage(name));
    // 462 / 11 gives 42 percent. 3723 seconds are 1 h 2 min 3 s, so counting from 22:10 the end
    // falls at 23:12:03.
    const std::string status = ui::BatchRemainingText(ui::BatchProgressText(3, 11, 462), 3723, 22 * 3600 + 10 * 60);
    for (const std::string& part : {std::string("3"), std::string("11"), std::string("42"),
                                    convert::RoughDuration(3723), std::string("23:12")})
      EXPECT_NE(status.find(part), std::string::npos) << part << " in " << status;
    EXPECT_NE(convert::RoughDuration(3723).find('2'), std::string::npos) << "hours and minutes";
    // Builds "%1", the first placeholder, which must not survive in the finished text.
    EXPECT_EQ(status.find('%' + std::string("1")), std::string::npos) << status;
    // 83 seconds are 1:23, the exact form used in a row, unlike the rough duration in the status
    // line.
    const std::string row = ui::JobRowView::PercentText(42, 83);
    EXPECT_NE(row.find("42"), std::string::npos) << row;
    EXPECT_NE(row.find("1:23"), std::string::npos) << row;
    for (double seconds : {30.0, 600.0}) EXPECT_EQ(convert::RoughDuration(seconds).find('%'), std::string::npos);
  }
  // The selected pack is process-wide state, so it is reset for the tests that follow.
  app::ResetLanguagesForTesting();
}

TEST(BatchControlTest, StartRefusesWithoutRowsOrWithoutATarget) {
  ui_test::MainWindowFixture fixture;
  // The refusal is a box; answer it as the user would.
  int boxes = 0;
  // Must be called before the click: the modal box holds the click until it is closed, so only a
  // timer already queued can close it. If no box is open after 50 ms, nothing is counted and the
  // expectation on boxes fails.
  auto answerBoxes = [&] {
    QTimer::singleShot(50, [&] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        ++boxes;
        box->close();
      }
    });
  };
  answerBoxes();
  fixture.Click("btnStart");
  EXPECT_EQ(boxes, 1);
  EXPECT_FALSE(fixture.Window().Batch()->Running());

  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "a.mp4"));
  fixture.Drop({fixture.MediaFolder() + "a.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(1));
  // There is a row now but still no target, so this reaches the second refusal. The count runs on
  // from the first, hence 2.
  answerBoxes();
  fixture.Click("btnStart");
  EXPECT_EQ(boxes, 2) << "no target chosen";
  EXPECT_FALSE(fixture.Window().Batch()->Running());
}

TEST(BatchControlTest, StopEndsTheBatchLeavingNoConverterAndNoPartialFile) {
  ui_test::MainWindowFixture fixture;
  const std::string media = fixture.MediaFolder();
  const auto clips = ui_test::MakeClips(media, {"a.mp4", "b.mp4", "c.mp4", "d.mp4", "e.mp4"}, "640x360", 20.0);
  ASSERT_EQ(clips.size(), 5u);
  fixture.Drop(clips);
  ASSERT_TRUE(fixture.WaitForRows(5));
  ASSERT_TRUE(fixture.PickTarget("WEBM"));

  fixture.Click("btnStart");
  // Stopping is only a real test once a conversion is under way, so the first row must be
  // converting before the second click.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return ProgressLabel(fixture, 0)->GetTag() == convert::kJobConverting; }, 30000));
  // The converting row's label shows how far its conversion is.
  EXPECT_TRUE(toolkit_test::PumpUntil([&] { return ProgressLabel(fixture, 0)->GetText().find('%') != std::string::npos; }, 30000))
      << ProgressLabel(fixture, 0)->GetText();
  fixture.Click("btnStart");  // reads Stop now
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !fixture.Window().Batch()->Running(); }, 20000));

  EXPECT_TRUE(convert_test::ChildProcessesNamed("ffmpeg").empty());
  // An interrupted row goes back to waiting; being stopped does not count as a failure. Rows
  // finished before the stop stay converted.
  for (int row = 0; row < 5; ++row) {
    const auto tag = ProgressLabel(fixture, row)->GetTag();
    EXPECT_TRUE(tag == convert::kJobWaiting || tag == convert::kJobConverted) << row << ": " << tag;
  }
  // Only whole outputs remain: a stopped conversion leaves nothing behind.
  for (const std::string& name : FilesIn(fixture.OutputFolder())) EXPECT_EQ(name.rfind('.', 0), std::string::npos) << name;
  EXPECT_NE(fixture.StatusText().find_first_of("0123456789"), std::string::npos);
}

}  // namespace
