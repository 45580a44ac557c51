#include "ui/JobRows.h"

#include <gtest/gtest.h>

#include <QImageReader>
#include <filesystem>
#include <fstream>

#include "app/Messages.h"
#include "convert/ConversionJob.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/PreviewFitting.h"
#include "ui/PreviewImages.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace {

TEST(JobRowsTest, DroppedFilesAndFolderBecomeProbedRowsWithPreviews) {
  ui_test::MainWindowFixture fixture;
  const std::string media = fixture.MediaFolder();
  ASSERT_TRUE(ui_test::MakeClip(media + "wide.mp4", "320x180", 1.0));
  ASSERT_TRUE(ui_test::MakeClip(media + "folder/tall.mkv", "120x200", 1.0));
  ASSERT_TRUE(ui_test::MakeClip(media + "folder/sub/tone.wav", "", 1.0));
  fixture.Drop({media + "wide.mp4", media + "folder"});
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

  // Video rows show their first frame fitted into the preview box; the audio row none.
  toolkit::CListUI* list = fixture.Window().Rows()->List();
  auto preview = [&](int row) {
    return dynamic_cast<toolkit::CButtonUI*>(list->GetItemAt(row)->FindControlByName("btnPreview"));
  };
  auto expectedDest = [&](int row) {
    const QSize frame = QImageReader(QString::fromStdString(fixture.Window().Jobs()->JobAt(row)->PreviewPath())).size();
    return "dest='" + ui::FitPreview(frame.width(), frame.height(), 136, 90).ToString() + "'";
  };
  EXPECT_NE(preview(0)->GetForeImage().find(expectedDest(0)), std::string::npos) << preview(0)->GetForeImage();
  EXPECT_NE(preview(0)->GetForeImage().find("dest='0,7,136,83'"), std::string::npos) << "320x180 fills the width";
  EXPECT_EQ(preview(1)->GetForeImage(), "");
  EXPECT_NE(preview(2)->GetForeImage().find(expectedDest(2)), std::string::npos) << preview(2)->GetForeImage();
  EXPECT_EQ(fixture.StatusText().find("3"), fixture.StatusText().find_first_of("0123456789"));
  fixture.SaveShot("/tmp/shots/rows.png");
}

TEST(JobRowsTest, RemovingAndClearingDropThePicturesAndBringTheGuideBack) {
  ui_test::MainWindowFixture fixture;
  const std::string media = fixture.MediaFolder();
  ASSERT_TRUE(ui_test::MakeClip(media + "a.mp4"));
  ASSERT_TRUE(ui_test::MakeClip(media + "b.mp4"));
  fixture.Drop({media + "a.mp4", media + "b.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(2));
  auto jobs = fixture.Window().Jobs()->Snapshot();
  const std::string first = ui::PreviewImages::ImageName(*jobs[0]);
  ASSERT_NE(toolkit::CPaintManagerUI::GetImageEx(first), nullptr);

  fixture.Window().Rows()->List()->SelectItem(0);
  fixture.Click("btnDel");
  EXPECT_EQ(fixture.Window().Rows()->RowCount(), 1);
  EXPECT_EQ(fixture.RowText(0, "lblName"), "b.mp4");
  EXPECT_EQ(toolkit::CPaintManagerUI::GetImageEx(first), nullptr);

  fixture.Click("btnClear");
  EXPECT_EQ(fixture.Window().Rows()->RowCount(), 0);
  EXPECT_EQ(fixture.Window().Jobs()->Count(), 0u);
  EXPECT_TRUE(fixture.Find("centerGuide")->IsVisible());
  EXPECT_FALSE(fixture.Find("lstFile")->IsVisible());
}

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
  EXPECT_EQ(fixture.Find("cmbConverTo")->GetText().rfind("MP3", 0), 0u);
  fixture.Drop({media + "b.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(2));
  EXPECT_EQ(fixture.RowText(1, "lblDstType"), "MP3");
}

TEST(JobRowsTest, FailureReasonKeepsTheConvertersLastLines) {
  const struct {
    const char* errorText;
    size_t lines;
    const char* reason;
  } cases[] = {
      {"", 2, ""},
      {"one line", 2, "one line"},
      {"banner\nInput #0\n\nError opening output\nConversion failed!\n", 2, "Error opening output\nConversion failed!"},
      {"a\r\nb\r\nc\r\n", 1, "c"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::FailureReason(c.errorText, c.lines), c.reason) << c.errorText;
}

}  // namespace
