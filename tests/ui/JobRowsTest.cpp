/*
 * Tests the job list from drop to row: files are dropped on a main window, imports and probes run,
 * and row labels, previews, selection and status text are compared with the jobs behind them. Much
 * of this finishes asynchronously, so the tests wait with WaitForRows or PumpUntil before they
 * read a result. Several rest on the rule checked by ExpectListInStepWithJobs, that row i carries
 * the address of job i as its tag. Long lists hold controls only for rows near the view, so tests
 * scroll and grab the window before they look inside a distant row.
 */
#include "ui/JobRows.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QApplication>
#include <QDropEvent>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <cstdio>
#include <fstream>

#include "app/Messages.h"
#include "platform/CodePage.h"
#include "tests/support/TestFolder.h"
#include "convert/ConversionJob.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/PreviewFitting.h"
#include "ui/PreviewImages.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CLabelUI.h"
#include "ui/toolkit/TextCodec.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace {

// One file and one folder go in with a single drop: the file gives row 0, the two files inside the
// folder give rows 1 and 2.
TEST(JobRowsTest, DroppedFilesAndFolderBecomeProbedRowsWithPreviews) {
  ui_test::MainWindowFixture fixture;
  const std::string media = fixture.MediaFolder();
  ASSERT_TRUE(ui_test::MakeClip(media + "wide.mp4", "320x180", 1.0));
  ASSERT_TRUE(ui_test::MakeClip(media + "folder/tall.mkv", "120x200", 1.0));
  ASSERT_TRUE(ui_test::MakeClip(media + "folder/sub/tone.wav", "", 1.0));
  fixture.Drop({media + "wide.mp4", media + "folder"});
  // The default wait includes probing, which the size, time and preview checks below depend on.
  // Tests with very many files pass probed=false instead.
  ASSERT_TRUE(fixture.WaitForRows(3));

  EXPECT_EQ(fixture.RowText(0, "lblName"), "wide.mp4");
  EXPECT_EQ(fixture.RowText(0, "lblSrcType"), "MP4");
  EXPECT_EQ(fixture.RowText(0, "lblSrcReslution"), "320x180");
  EXPECT_EQ(fixture.RowText(0, "lblSrcTime"), "00:00:01");
  // Folders are scanned depth-first in name order: "sub" comes before "tall.mkv".
  EXPECT_EQ(fixture.RowText(1, "lblName"), "tone.wav");
  EXPECT_EQ(fixture.RowText(1, "lblSrcReslution"), "");
  EXPECT_EQ(fixture.RowText(2, "lblName"), "tall.mkv");
  EXPECT_TRUE(fixture.Find("lstFile")->IsVisible());
  EXPECT_FALSE(fixture.Find("centerGuide")->IsVisible());

  // Video rows show their first frame fitted into the preview box; the audio row a picture
  // of sound instead of an empty box.
  auto preview = [&](int row) {
    return dynamic_cast<toolkit::CButtonUI*>(fixture.Window().Rows()->RowControl(row)->FindControlByName("btnPreview"));
  };
  // Works out the expected rectangle from the size of the preview picture on disk, so the check
  // holds whatever size the frame was saved in.
  auto expectedDest = [&](int row) {
    const QSize frame = QImageReader(QString::fromStdString(fixture.Window().Jobs()->JobAt(row)->PreviewPath())).size();
    return "dest='" + ui::FitPreview(frame.width(), frame.height(), 136, 90).ToString() + "'";
  };
  EXPECT_NE(preview(0)->GetForeImage().find(expectedDest(0)), std::string::npos) << preview(0)->GetForeImage();
  // Worked through: 320x180 scaled to a width of 136 is 76.5 high, taken as 76. The 14 left of the
  // box's 90 are split into 7 above and 7 below, so the picture runs from 7 to 83.
  EXPECT_NE(preview(0)->GetForeImage().find("dest='0,7,136,83'"), std::string::npos) << "320x180 fills the width";
  EXPECT_NE(preview(1)->GetForeImage().find("preview_audio.png"), std::string::npos) << "a picture that says audio";
  EXPECT_NE(preview(2)->GetForeImage().find(expectedDest(2)), std::string::npos) << preview(2)->GetForeImage();
  // Compares where the first 3 stands with where the first digit stands, so the count is checked
  // without fixing the words around it.
  EXPECT_EQ(fixture.StatusText().find("3"), fixture.StatusText().find_first_of("0123456789"));
  EXPECT_TRUE(fixture.SaveShot(fixture.Folder() + "shots/rows.png"));
}

TEST(JobRowsTest, RemovingAndClearingDropThePicturesAndBringTheGuideBack) {
  ui_test::MainWindowFixture fixture;
  const std::string media = fixture.MediaFolder();
  ASSERT_TRUE(ui_test::MakeClip(media + "a.mp4"));
  ASSERT_TRUE(ui_test::MakeClip(media + "b.mp4"));
  fixture.Drop({media + "a.mp4", media + "b.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(2));
  auto jobs = fixture.Window().Jobs()->Snapshot();
  // The name is taken while the job is still listed, so that the same picture can be looked up
  // again once its row is gone.
  const std::string first = ui::PreviewImages::ImageName(*jobs[0]);
  ASSERT_NE(toolkit::CPaintManagerUI::GetImageEx(first), nullptr);

  fixture.Window().Rows()->List()->SelectItem(0);
  fixture.Click("btnDel");
  EXPECT_EQ(fixture.Window().Rows()->RowCount(), 1);
  EXPECT_EQ(fixture.RowText(0, "lblName"), "b.mp4");
  EXPECT_EQ(toolkit::CPaintManagerUI::GetImageEx(first), nullptr);
  EXPECT_EQ(fixture.StatusText(), "列表中共有 1 个文件");

  // A row that fits on screen goes without a question.
  ui_test::BoxAnswerer noBox;
  fixture.Click("btnClear");
  // The answerer records the text of each box it meets; an empty record means that no question was
  // asked.
  EXPECT_TRUE(noBox.Texts().empty());
  EXPECT_EQ(fixture.StatusText(), "列表中共有 0 个文件");
  EXPECT_EQ(fixture.Window().Rows()->RowCount(), 0);
  EXPECT_EQ(fixture.Window().Jobs()->Count(), 0u);
  EXPECT_TRUE(fixture.Find("centerGuide")->IsVisible());
  EXPECT_FALSE(fixture.Find("lstFile")->IsVisible());
}

// More rows than the list shows at once are cleared only when the user says so.
TEST(JobRowsTest, ClearingMoreThanAScreenfulAsksFirst) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  const std::string media = fixture.MediaFolder();
  std::filesystem::create_directories(media);
  // Plain text files will do, because a file that is not media still gets a row.
  for (int i = 0; i < 12; ++i) std::ofstream(media + "file" + std::to_string(i) + ".txt") << i;
  fixture.Drop({media});
  ASSERT_TRUE(fixture.WaitForRows(12));
  // Guards the premise: if 12 rows fitted on screen, clearing would ask nothing and the loop below
  // would test the wrong case.
  ASSERT_LT(fixture.Window().Rows()->List()->GetPos().GetHeight() / ui::kJobRowHeight, 12);
  const struct {
    const char* answer;
    int rowsLeft;
  } answers[] = {{"No", 12}, {"Yes", 0}};
  // The order matters: "No" must leave all 12 rows in place for "Yes" to clear.
  for (const auto& a : answers) {
    SCOPED_TRACE(a.answer);
    ui_test::BoxAnswerer answer(a.answer);
    fixture.Click("btnClear");
    ASSERT_EQ(answer.Texts().size(), 1u);
    EXPECT_NE(answer.Texts()[0].find("12"), std::string::npos) << answer.Texts()[0];
    EXPECT_EQ(fixture.Window().Rows()->RowCount(), a.rowsLeft);
    EXPECT_EQ(static_cast<int>(fixture.Window().Jobs()->Count()), a.rowsLeft);
  }
  EXPECT_EQ(fixture.StatusText(), "0 file(s) in the list");
}

// The list's rows are the job list's jobs, in its order: all of them once every import has
// been handed over, the first ones while rows are still on their way.
void ExpectListInStepWithJobs(ui_test::MainWindowFixture& fixture, bool handedOver) {
  toolkit::CListUI* list = fixture.Window().Rows()->List();
  const auto jobs = fixture.Window().Jobs()->Snapshot();
  if (handedOver) ASSERT_EQ(static_cast<size_t>(list->GetCount()), jobs.size());
  // Jobs may be ahead of the rows but never behind them: 3 rows for 5 jobs pass, 5 rows for 3 jobs
  // do not. The bound also keeps the index into jobs in range below.
  ASSERT_LE(static_cast<size_t>(list->GetCount()), jobs.size());
  for (int i = 0; i < list->GetCount(); ++i)
    ASSERT_EQ(list->GetItemAt(i)->GetTag(), reinterpret_cast<uintptr_t>(jobs[static_cast<size_t>(i)].get())) << i;
}

// The folder must end in a slash, since names are appended to it directly. Numbers are padded to
// five digits so that name order equals number order: clip00002 sorts before clip00010, where
// clip2 would sort after clip10.
std::string MakeEmptyFiles(const std::string& folder, int count) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "clip%05d.mp4", i);
    // The unnamed stream creates the file and closes it at once, leaving it empty.
    std::ofstream(folder + name);
  }
  return folder;
}

// Thousands of files arrive in batches, not one blocking hand-over each: every one listed
// once, in the scan's order, with the final count on the status line.
TEST(JobRowsTest, AFolderOfThousandsIsListedOnceInOrderWithItsCount) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  const int files = 3000;
  fixture.Drop({MakeEmptyFiles(fixture.MediaFolder() + "many/", files)});
  ASSERT_TRUE(fixture.WaitForRows(files, /*probed=*/false, 120000));
  ExpectListInStepWithJobs(fixture, true);
  const auto jobs = fixture.Window().Jobs()->Snapshot();
  // Samples seven rows, 0, 499, 998 and so on up to 2994, which would expose a shift or a swapped
  // batch without comparing every name.
  for (int i = 0; i < files; i += 499) {
    char name[32];
    std::snprintf(name, sizeof name, "clip%05d.mp4", i);
    EXPECT_EQ(jobs[static_cast<size_t>(i)]->name, name);
  }
  EXPECT_EQ(fixture.StatusText(), "3000 file(s) imported");
}

// Removing and clearing while an import still hands rows over leaves no row without its
// job and no job without its row.
TEST(JobRowsTest, RemovingAndClearingDuringAnImportKeepListAndJobsInStep) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  const std::string folder = MakeEmptyFiles(fixture.MediaFolder() + "many/", 3000);
  ui::JobRows& rows = *fixture.Window().Rows();
  // Lives until the end of the test, because Clear asks a question when the rows exceed a
  // screenful, and an unanswered box would block it.
  ui_test::BoxAnswerer yes("Yes");
  // The second path, many/../many, reaches the same folder by another spelling, so one drop
  // carries the same files twice.
  fixture.Drop({folder, folder + "../many"});
  // Waits for the first rows only, so that the removal can fall in the middle of the import. The
  // check after it therefore allows jobs whose rows have not arrived yet.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return rows.RowCount() > 0; }, 60000));
  rows.List()->SelectItem(0);
  rows.RemoveSelected();
  ExpectListInStepWithJobs(fixture, false);
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return rows.RowCount() > 10; }, 60000));
  rows.Clear();
  ExpectListInStepWithJobs(fixture, false);
  // Only when no import is left, and the remaining events have been pumped, must both sides have
  // the same length.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return rows.ImportsRunning() == 0; }, 120000));
  toolkit_test::PumpEvents();
  ExpectListInStepWithJobs(fixture, true);
}

// A long list builds controls for the rows near the view only; scrolling moves them, and
// the rows left behind give their controls and previews back.
TEST(JobRowsTest, OnlyRowsNearTheViewHoldControlsAndPreviews) {
  ui_test::MainWindowFixture fixture;
  const std::string media = fixture.MediaFolder();
  ASSERT_TRUE(ui_test::MakeClip(media + "clip.mp4"));
  std::filesystem::create_directories(media + "many");
  // The links share one real clip, which saves encoding 400. Starting at 1000 gives every name
  // four digits, so row i is the file named 1000 + i.
  for (int i = 0; i < 400; ++i)
    std::filesystem::create_symlink(media + "clip.mp4", media + "many/" + std::to_string(1000 + i) + ".mp4");
  fixture.Drop({media + "many"});
  ASSERT_TRUE(fixture.WaitForRows(400, /*probed=*/false, 120000));
  // Waits for the first row's probe alone; the test does not need all 400 to be probed.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return fixture.Window().Jobs()->JobAt(0)->Probed(); }, 60000));
  ui::JobRows& rows = *fixture.Window().Rows();
  toolkit::CListUI* list = rows.List();
  fixture.Grab();
  // Bounds rather than an exact number, since how many rows are filled depends on the height of
  // the list.
  EXPECT_LT(rows.FilledRowCount(), 100u);
  EXPECT_GT(rows.FilledRowCount(), 0u);
  // Keeps the job at hand so that its image name can still be formed after the row has given up
  // its preview.
  const auto first = fixture.Window().Jobs()->JobAt(0);
  EXPECT_NE(list->GetItemAt(0)->FindControlByName("lblName"), nullptr);

  list->SetScrollPos({0, list->GetScrollRange().cy});
  fixture.Grab();
  // The last row has a preview to show only after its own probe, so this wait has to come before
  // the preview check at the end.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return fixture.Window().Jobs()->JobAt(399)->Probed(); }, 60000));
  toolkit_test::PumpEvents();
  fixture.Grab();
  EXPECT_LT(rows.FilledRowCount(), 100u);
  EXPECT_EQ(list->GetItemAt(0)->FindControlByName("lblName"), nullptr) << "the first row gave its controls back";
  EXPECT_EQ(toolkit::CPaintManagerUI::GetImageEx(ui::PreviewImages::ImageName(*first)), nullptr) << "and its preview";
  toolkit::CControlUI* last = list->GetItemAt(399);
  ASSERT_NE(last->FindControlByName("lblName"), nullptr);
  EXPECT_EQ(last->FindControlByName("lblName")->GetText(), "1399.mp4");
  EXPECT_NE(dynamic_cast<toolkit::CButtonUI*>(last->FindControlByName("btnPreview"))->GetForeImage(), "");
}

// Calls the import handlers directly, with no files involved, so the overlap is exact: two begins,
// then two ends.
TEST(JobRowsTest, TwoImportsAtOnceEachReportTheirOwnCount) {
  ui_test::MainWindowFixture fixture;
  ui::JobRows& rows = *fixture.Window().Rows();
  rows.OnImportBegin();
  rows.OnImportBegin();
  EXPECT_FALSE(fixture.Find("btnAddFile")->IsEnabled());
  rows.OnImportEnd(2);
  EXPECT_FALSE(fixture.Find("btnAddFile")->IsEnabled()) << "the second import still runs";
  EXPECT_NE(fixture.StatusText().find("2"), std::string::npos);
  rows.OnImportEnd(0);
  // The buttons come back with the last end, not the first, and an import that brought 0 files
  // counts as an end too.
  EXPECT_TRUE(fixture.Find("btnAddFile")->IsEnabled());
  EXPECT_TRUE(fixture.Find("btnDel")->IsEnabled());
}

TEST(JobRowsTest, RetargetingRelabelsEveryRowAndLaterRows) {
  ui_test::MainWindowFixture fixture;
  const std::string media = fixture.MediaFolder();
  ASSERT_TRUE(ui_test::MakeClip(media + "a.mp4"));
  ASSERT_TRUE(ui_test::MakeClip(media + "b.mp4"));
  fixture.Drop({media + "a.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(1));
  ASSERT_TRUE(fixture.PickTarget("MP3"));
  EXPECT_EQ(fixture.RowText(0, "lblDstType"), "MP3");
  // A result of 0 from rfind with start 0 means that the text begins with "MP3"; anything may
  // follow it.
  EXPECT_EQ(fixture.Find("cmbConverTo")->GetText().rfind("MP3", 0), 0u);
  // This row arrives after the choice, so it has to take its label from the current target rather
  // than from a relabelling pass.
  fixture.Drop({media + "b.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(2));
  EXPECT_EQ(fixture.RowText(1, "lblDstType"), "MP3");
}

// What a row says of its source and its target, for sources of every kind.
TEST(JobRowsTest, RowsTellTheTruthAboutSourceAndTarget) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  const std::string media = fixture.MediaFolder();
  // The prefixes a- to d- fix the name order, and with it the row numbers used in the table below.
  ASSERT_TRUE(ui_test::MakeClip(media + "a-wide.mp4", "320x180", 1.0));
  ASSERT_TRUE(ui_test::MakeClip(media + "b-tall.mp4", "180x320", 1.0));
  ASSERT_TRUE(ui_test::MakeClip(media + "c-tone.mp3", "", 1.0));
  std::ofstream(media + "d-notes.txt") << "not a clip\n";
  ASSERT_TRUE(fixture.PickTarget("MP4", "HD 720p"));
  fixture.Drop({media});
  ASSERT_TRUE(fixture.WaitForRows(4));

  // The target sizes keep the aspect of the source. 320x180 grows by exactly 4 to 1280x720;
  // 180x320 grows by 2.25 to a height of 720, which makes 405 wide, and the expected 404 is the
  // even number below it.
  const struct {
    int row;
    const char* sourceTime;
    const char* sourceSize;
    const char* targetSize;
  } video[] = {
      {0, "00:00:01", "320x180", "1280x720"},
      // Fitted into the landscape frame with its aspect kept, not stretched to it.
      {1, "00:00:01", "180x320", "404x720"},
      // No pictures, no frame.
      {2, "00:00:01", "", ""},
      // Nothing measured: no default duration dressed up as a measurement.
      {3, "--:--:--", "Not a media file", "1280x720"},
  };
  for (const auto& c : video) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(fixture.RowText(c.row, "lblSrcTime"), c.sourceTime);
    // The target time is compared with the source time, so the unmeasured row must show dashes on
    // both sides.
    EXPECT_EQ(fixture.RowText(c.row, "lblDstTime"), c.sourceTime);
    EXPECT_EQ(fixture.RowText(c.row, "lblSrcReslution"), c.sourceSize);
    EXPECT_EQ(fixture.RowText(c.row, "lblDstResChannel"), "Size:");
    EXPECT_EQ(fixture.RowText(c.row, "lblDstReslution"), c.targetSize);
  }
  // The job keeps its default duration for the script; the row tells the probe's reason.
  EXPECT_EQ(fixture.Window().Jobs()->JobAt(3)->Duration(), "00:00:10");
  toolkit::CControlUI* notMedia = fixture.Window().Rows()->RowControl(3)->FindControlByName("lblSrcReslution");
  // The label has the short wording, while the tooltip carries the probe's own message.
  EXPECT_NE(notMedia->GetToolTip().find("Invalid data"), std::string::npos) << notMedia->GetToolTip();

  // An audio target: every row, and a row added after the choice, names channels.
  ASSERT_TRUE(fixture.PickTarget("MP3"));
  ASSERT_TRUE(ui_test::MakeClip(media + "later/e.mp4", "320x180", 1.0));
  fixture.Drop({media + "later/e.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(5));
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(fixture.RowText(row, "lblDstType"), "MP3");
    EXPECT_EQ(fixture.RowText(row, "lblDstResChannel"), "Channels:");
    // Holds for the text file and the audio file too: with an audio target, even a row without a
    // frame size has something to show here.
    EXPECT_NE(fixture.RowText(row, "lblDstReslution"), "");
  }
}

TEST(JobRowsTest, ARowThatRanKeepsItsTargetWhenTheSelectionChanges) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  const std::string media = fixture.MediaFolder();
  ASSERT_TRUE(ui_test::MakeClip(media + "a.mp4"));
  fixture.Drop({media + "a.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(1));
  ASSERT_TRUE(fixture.PickTarget("MP3"));
  fixture.Click("btnStart");
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return fixture.RowText(0, "lblProgress") == "Done"; }, 60000));
  // The row can say "Done" before the batch as a whole has stopped, so both are awaited before the
  // target is changed.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !fixture.Window().Batch()->Running(); }, 10000));
  ASSERT_TRUE(fixture.PickTarget("MP4", "HD 720p"));
  // The finished row still names the target it ran with, although the selection is now MP4.
  EXPECT_EQ(fixture.RowText(0, "lblDstType"), "MP3");
  EXPECT_EQ(fixture.RowText(0, "lblDstResChannel"), "Channels:");
  // A row added now follows the new selection.
  ASSERT_TRUE(ui_test::MakeClip(media + "b.mp4"));
  fixture.Drop({media + "b.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(2));
  EXPECT_EQ(fixture.RowText(1, "lblDstType"), "MP4");
  EXPECT_EQ(fixture.RowText(1, "lblDstReslution"), "1280x720");
}

// Every caption of a row shows whole beside its value, in every pack.
TEST(JobRowsTest, RowCaptionsFitTheirLabelsInEveryLanguage) {
  for (const char* language : {"English", "简体中文", "繁體中文"}) {
    SCOPED_TRACE(language);
    ui_test::MainWindowFixture fixture({.language = language});
    const std::string media = fixture.MediaFolder();
    ASSERT_TRUE(ui_test::MakeClip(media + "a.mp4"));
    fixture.Drop({media + "a.mp4"});
    ASSERT_TRUE(fixture.WaitForRows(1));
    // Both kinds of target are tried because the caption in lblDstResChannel changes between them,
    // from size to channels.
    for (const char* title : {"MP4", "MP3"}) {
      ASSERT_TRUE(fixture.PickTarget(title));
      toolkit_test::PumpEvents();
      toolkit::CControlUI* row = fixture.Window().Rows()->RowControl(0);
      for (const char* name : {"lblSrcTypeCaption", "lblSrcResCaption", "lblSrcTimeCaption", "lblSrcSizeCaption",
                               "lblDstTypeCaption", "lblDstResChannel", "lblDstTimeCaption", "lblDstSizeCaption"}) {
        auto* label = dynamic_cast<toolkit::CLabelUI*>(row->FindControlByName(name));
        ASSERT_NE(label, nullptr) << name;
        const QFont font = label->GetManager()->GetFont(label->GetFont());
        // One space is added to the trimmed caption, so a caption that fits exactly but would
        // touch its value fails.
        const QString text = toolkit::AnsiToQString(label->GetText()).trimmed() + " ";
        // The text can use only the label's width without its left and right padding.
        const int room = label->GetPos().GetWidth() - label->GetTextPadding().left - label->GetTextPadding().right;
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), room) << name << " \"" << label->GetText() << "\"";
      }
    }
  }
}

// A dropped name the code page cannot hold names no file once converted; the user is
// told how many were left out, and the log says which.
TEST(JobRowsTest, DroppedNamesTheCodePageCannotHoldAreReportedNotSkippedInSilence) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  const std::string media = fixture.MediaFolder();
  ASSERT_TRUE(ui_test::MakeClip(media + "clip.mp4"));
  std::ofstream(media + "film\xF0\x9F\x8E\xAC.mp4") << "x";  // a clapper board: GBK has none
  // Set only after both files exist under their real names. It applies beyond this window, so it
  // is put back below before the first ASSERT that could leave the test while it is in force.
  platform::SetAnsiCodePageForTesting("GBK");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(media + "clip.mp4")),
                QUrl::fromLocalFile(QString::fromUtf8((media + "film\xF0\x9F\x8E\xAC.mp4").c_str()))});
  // The drop is preceded by a drag enter, as in a real drag. Both events only point to the data,
  // which must therefore outlive them.
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(fixture.Window().GetHWND(), &enter);
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(fixture.Window().GetHWND(), &drop);
  // No running import is also the state before one has begun, so the condition asks for the
  // expected row as well.
  const bool ended = toolkit_test::PumpUntil(
      [&] { return fixture.Window().Rows()->ImportsRunning() == 0 && fixture.Window().Rows()->RowCount() == 1; }, 20000);
  toolkit_test::PumpEvents();
  // Read while the GBK setting still holds, so that the text is the one the user would see under
  // it.
  const std::string status = fixture.StatusText();
  platform::SetAnsiCodePageForTesting("");
  ASSERT_TRUE(ended) << status << " rows " << fixture.Window().Rows()->RowCount() << " running "
                     << fixture.Window().Rows()->ImportsRunning();
  EXPECT_EQ(fixture.RowText(0, "lblName"), "clip.mp4");
  EXPECT_EQ(status, "1 file(s) imported (1 file(s) not imported: the code page cannot hold their names; see the log)");
  const std::string log = testing_support::ReadLogText(fixture.Folder() + "quarvel.txt");
  // In the log, the character that GBK lacks shows as a question mark, so the search text ends in
  // "film?".
  EXPECT_NE(log.find("not imported, the code page cannot hold the name \"" + media + "film?"), std::string::npos) << log;
}

}  // namespace

namespace {

// Rows picked, then scrolled far away (their controls go) and back: still picked, and
// removing takes exactly their jobs.
TEST(JobRowsTest, SelectedRowsStaySelectedWhileTheirControlsComeAndGo) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  fixture.Drop({MakeEmptyFiles(fixture.MediaFolder() + "many/", 300)});
  ASSERT_TRUE(fixture.WaitForRows(300, /*probed=*/false, 120000));
  ui::JobRows& rows = *fixture.Window().Rows();
  toolkit::CListUI* list = rows.List();
  list->SelectWithKeys(1, 0);
  list->SelectWithKeys(3, toolkit::MK_CONTROL);
  // The selection takes in the last row as well as two near the top, so no single scroll position
  // has all three in view.
  list->SelectWithKeys(299, toolkit::MK_CONTROL);
  list->SetScrollPos({0, list->GetScrollRange().cy});
  fixture.Grab();
  // Proves that the controls really went; without this the selection would not have been put to
  // the test.
  ASSERT_EQ(list->GetItemAt(1)->FindControlByName("lblName"), nullptr) << "the first rows gave their controls back";
  list->SetScrollPos({0, 0});
  fixture.Grab();
  ASSERT_NE(list->GetItemAt(1)->FindControlByName("lblName"), nullptr);
  EXPECT_EQ(list->GetSelectedIndexes(), (std::vector<int>{1, 3, 299}));
  fixture.Key(Qt::Key_Delete);
  ASSERT_EQ(rows.RowCount(), 297);
  ExpectListInStepWithJobs(fixture, true);
  const auto jobs = fixture.Window().Jobs()->Snapshot();
  // With 1, 3 and 299 gone, the list starts 0, 2, 4 and ends at 298. Removing by position while
  // the rows shift would leave other names here.
  EXPECT_EQ(jobs[0]->name, "clip00000.mp4");
  EXPECT_EQ(jobs[1]->name, "clip00002.mp4");
  EXPECT_EQ(jobs[2]->name, "clip00004.mp4");
  EXPECT_EQ(jobs.back()->name, "clip00298.mp4");
}

}  // namespace
