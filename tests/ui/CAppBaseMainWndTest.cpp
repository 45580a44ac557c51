#include "ui/CAppBaseMainWnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/APPCONFIG.h"
#include "app/Log.h"
#include "app/MessageBoxService.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/ProductIdentity.h"
#include "tests/support/TestFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/ShellOpenAsync.h"
#include "ui/toolkit/CControlUI.h"

namespace {

TEST(CAppBaseMainWndTest, ShowMessageAnswersByKind) {
  ui_test::MainWindowFixture fixture;
  ui::CAppBaseMainWnd& window = fixture.Window();
  {
    ui_test::BoxAnswerer answer("是");
    EXPECT_EQ(window.ShowMessage("question?", ui::kMessageQuestion), app::kIdYes);
    EXPECT_EQ(answer.Texts(), std::vector<std::string>{"question?"});
  }
  {
    ui_test::BoxAnswerer answer;
    EXPECT_EQ(window.ShowMessage("ignored", ui::kMessageUnreachable), 0);
    EXPECT_TRUE(answer.Texts().empty()) << "no box for an unreachable server";
    EXPECT_NE(window.StatusText().find("服务器"), std::string::npos) << window.StatusText();
    EXPECT_EQ(window.ShowMessage("ignored", 4), 0);
    EXPECT_TRUE(answer.Texts().empty());
  }
}

TEST(CAppBaseMainWndTest, AWorkersBoxIsShownOnceByTheInterfaceThreadAndAnswered) {
  ui_test::MainWindowFixture fixture;
  fixture.Window().SetStatusText("before");
  ui_test::BoxAnswerer answer("否");
  std::atomic<int> result{-1};
  std::atomic<bool> notified{false};
  std::thread worker([&] {
    // The script's msgbox and NotifyUser's box both come this way from workers.
    result = app::CurrentMessageBoxService().Show("really?", "caption", app::kMbYesNo | app::kMbIconQuestion);
    app::NotifyUser("a box only", app::kNotifyMessageBox);
    notified = true;
  });
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return notified.load(); }, 10000));
  worker.join();
  EXPECT_EQ(result.load(), app::kIdNo);
  EXPECT_EQ(answer.Texts(), (std::vector<std::string>{"really?", "a box only"}));
  EXPECT_EQ(fixture.Window().StatusText(), "before") << "the box flag alone does not touch the status line";
}

TEST(CAppBaseMainWndTest, OnceTheChannelIsClosedAWorkersBoxAndStatusReturnAtOnce) {
  ui_test::MainWindowFixture fixture;
  fixture.Window().CloseWorkerChannel();
  std::atomic<int> result{-1};
  std::thread worker([&] {
    result = app::CurrentMessageBoxService().Show("nobody answers", "caption", app::kMbOk);
    app::NotifyUser("late status", app::kNotifyStatusLine | app::kNotifyBalloon);
  });
  // No events are pumped here: the worker must not need the interface thread any more.
  worker.join();
  EXPECT_EQ(result.load(), 0);
}

TEST(CAppBaseMainWndTest, StatusLineAndBalloonsFromWorkers) {
  ui_test::MainWindowFixture fixture;
  std::atomic<bool> sent{false};
  std::thread worker([&] {
    app::NotifyUser("from a worker", app::kNotifyStatusLine);
    sent = true;
  });
  // The worker's send returns only after the interface thread has put the line up.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return sent.load(); }, 5000));
  worker.join();
  EXPECT_EQ(fixture.StatusText(), "from a worker");
  // Without a tray (the offscreen platform has none) a balloon still reaches the user.
  std::thread([] { app::NotifyUser("balloon text", app::kNotifyBalloon); }).join();
  if (!fixture.Window().HasTray()) {
    EXPECT_TRUE(toolkit_test::PumpUntil([&] { return fixture.StatusText() == "balloon text"; }, 5000));
  }
}

TEST(CAppBaseMainWndTest, FeedAddressesOtherThanWebAddressesAreRefused) {
  ui_test::MainWindowFixture fixture;
  const struct {
    const char* address;
    bool mail;
  } refused[] = {
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.org", false},
      {"", false},
      {"-n http://example.org/", false},
      {"smb://host/share", true},
  };
  for (const auto& r : refused) EXPECT_FALSE(ui::OpenFeedAddress(r.address, r.mail)) << r.address;
  // The about box's link opens the feed's help address: a hostile one is refused and logged.
  app::UpdateFeedRecord feed = app::Identity().FeedSnapshot();
  feed.helpAddress = "file:///etc/passwd";
  app::Identity().PublishFeed(feed);
  fixture.Window().OpenHelpAddress();
  EXPECT_NE(testing_support::ReadLogText(app::LogFilePath()).find("file:///etc/passwd"), std::string::npos);
}

TEST(CAppBaseMainWndTest, MaximisingSwapsTheCaptionButtons) {
  ui_test::MainWindowFixture fixture;
  ui::CAppBaseMainWnd& window = fixture.Window();
  EXPECT_TRUE(fixture.Find("maxbtn")->IsVisible());
  EXPECT_FALSE(fixture.Find("restorebtn")->IsVisible());
  fixture.Click("maxbtn");
  toolkit_test::PumpUntil([&] { return window.IsMaximized(); }, 3000);
  EXPECT_FALSE(fixture.Find("maxbtn")->IsVisible());
  EXPECT_TRUE(fixture.Find("restorebtn")->IsVisible());
  fixture.Click("restorebtn");
  toolkit_test::PumpUntil([&] { return !window.IsMaximized(); }, 3000);
  EXPECT_TRUE(fixture.Find("maxbtn")->IsVisible());
}

TEST(CAppBaseMainWndTest, EscapeLeavesTheWindowOpen) {
  ui_test::MainWindowFixture fixture;
  fixture.Window().HandleMessage(toolkit::WM_KEYDOWN, toolkit::VK_ESCAPE, 0);
  toolkit_test::PumpEvents();
  EXPECT_TRUE(fixture.Window().IsWindowVisible());
}

TEST(CAppBaseMainWndTest, AStoredTopmostFlagIsAppliedAtStart) {
  ui_test::MainWindowFixture fixture({.create = false});
  app::Settings().Store().WriteInt("topmost", 1);
  app::Settings().topmost.intValue = 1;
  fixture.CreateWindow();
  EXPECT_TRUE(fixture.Window().IsTopmost());
}

}  // namespace
