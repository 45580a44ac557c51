#include "ui/CMainWnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/convert/ConvertTestSupport.h"

#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/toolkit/CLabelUI.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/TextCodec.h"

#include <QFontMetrics>

namespace {

// A button's text needs air on both sides, or it reads as part of its neighbour.
TEST(CMainWndTest, ButtonsOfTheListLeaveRoomAroundTheirTextsInEveryLanguage) {
  constexpr int kMargin = 6;
  for (const char* language : {"English", "简体中文", "繁體中文"}) {
    SCOPED_TRACE(language);
    ui_test::MainWindowFixture fixture({.language = language});
    for (const char* name : {"btnClear", "btnDel", "btnOpenSavePath", "btnStart"}) {
      auto* button = dynamic_cast<toolkit::CLabelUI*>(fixture.Find(name));
      ASSERT_NE(button, nullptr) << name;
      const QFont font = button->GetManager()->GetFont(button->GetFont());
      const int text = QFontMetrics(font).horizontalAdvance(toolkit::AnsiToQString(button->GetText()));
      EXPECT_LE(text + 2 * kMargin, button->GetPos().GetWidth()) << name << " \"" << button->GetText() << "\"";
    }
  }
}

TEST(CMainWndTest, EmptyWindowShowsTheGuide) {
  ui_test::MainWindowFixture fixture;
  EXPECT_TRUE(fixture.Find("centerGuide")->IsVisible());
  EXPECT_FALSE(fixture.Find("lstFile")->IsVisible());
  EXPECT_TRUE(fixture.SaveShot(fixture.Folder() + "shots/empty.png"));
}

}  // namespace

namespace {

TEST(CMainWndTest, PathsOnTheCommandLineAreImportedOnceTheWindowShows) {
  ui_test::MainWindowFixture fixture({.create = false});
  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "clip.mp4"));
  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "more/other.mkv"));
  // The command line of a file manager's "Open with": files and folders.
  fixture.SetArguments({fixture.MediaFolder() + "clip.mp4", fixture.MediaFolder() + "more"});
  fixture.CreateWindow();
  ASSERT_TRUE(fixture.WaitForRows(2));
  EXPECT_EQ(fixture.RowText(0, "lblName"), "clip.mp4");
  EXPECT_EQ(fixture.RowText(1, "lblName"), "other.mkv");
}

TEST(CMainWndTest, ClosingDuringABatchAnsweredNoKeepsTheWindowAndTheBatch) {
  ui_test::MainWindowFixture fixture;
  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "long.mp4", "640x360", 20.0));
  fixture.Drop({fixture.MediaFolder() + "long.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(1));
  ASSERT_TRUE(fixture.PickTarget("WEBM"));
  fixture.Click("btnStart");
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return fixture.Window().Batch()->Running(); }, 10000));
  {
    ui_test::BoxAnswerer answer("否");
    fixture.Click("closebtn");
    EXPECT_EQ(answer.Texts().size(), 1u);
  }
  EXPECT_TRUE(fixture.Window().IsWindowVisible());
  EXPECT_TRUE(fixture.Window().Batch()->Running());
}

TEST(CMainWndTest, ClosingDuringABatchStopsConvertersProbesAndTheFeedAtOnce) {
  ui_test::SilentServer feedServer;  // takes the update check's request and never answers
  ui_test::MainWindowFixture fixture({.vendorBase = feedServer.Base()});
  const std::string media = fixture.MediaFolder();
  const auto clips = ui_test::MakeClips(media, {"a.mp4", "b.mp4", "c.mp4"}, "320x180", 30.0);
  ASSERT_EQ(clips.size(), 3u);
  fixture.Drop(clips);
  ASSERT_TRUE(fixture.WaitForRows(3));
  ASSERT_TRUE(fixture.PickTarget("WEBM"));
  fixture.Click("btnStart");
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return convert_test::ChildProcessesNamed("ffmpeg").size() >= 3; }, 30000));
  // A thousand files whose probes queue up behind the conversions.
  std::filesystem::create_directories(media + "many");
  for (int i = 0; i < 1000; ++i) std::ofstream(media + "many/f" + std::to_string(i) + ".mp4");
  fixture.Drop({media + "many"});
  toolkit_test::PumpUntil([&] { return fixture.Window().Rows()->RowCount() > 500; }, 30000);

  {
    ui_test::BoxAnswerer answer("是");
    fixture.Click("closebtn");
    EXPECT_EQ(answer.Texts().size(), 1u) << "closing during a batch asks first";
  }
  const auto started = std::chrono::steady_clock::now();
  fixture.Window().Shutdown();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("shutdown with three conversions, queued probes and a silent feed: %.3f s\n", seconds);
  EXPECT_LT(seconds, 10.0) << "a generous cap; the goal is well under 2 s";
  EXPECT_FALSE(fixture.Window().IsWindow());
  for (const char* program : {"ffmpeg", "tovanix-probe"}) {
    EXPECT_TRUE(toolkit_test::PumpUntil([&] { return convert_test::ChildProcessesNamed(program).empty(); }, 2000))
        << program;
  }
  for (const auto& entry : std::filesystem::directory_iterator(fixture.OutputFolder()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << "partial output left: " << entry.path();
}

}  // namespace
