/*
 * Runs the application's main window inside a fixture and checks how it answers other threads, the
 * caption buttons, the tray and the stored settings. Tests act through clicks, posted messages or
 * menu actions, then pump events until the window reaches the expected state, because a change may
 * arrive some time after the call that asked for it. In the worker tests this thread plays the
 * interface thread: a box or status line requested by a worker appears only while it pumps.
 * Settings are shared through app::Settings(), so several checks compare the window with what was
 * kept there.
 */
#include "ui/CAppBaseMainWnd.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <atomic>
#include <functional>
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
#include "ui/TrayIcon.h"
#include "ui/UiMessages.h"
#include "ui/toolkit/CControlUI.h"

namespace {

// The second argument decides what becomes of the text. A question opens a box and returns the id
// of the button chosen; kMessageUnreachable and the plain kind 4 open none and return 0. Each
// block has its own BoxAnswerer, so the texts it collects belong to that block alone.
TEST(CAppBaseMainWndTest, ShowMessageAnswersByKind) {
  ui_test::MainWindowFixture fixture;
  ui::CAppBaseMainWnd& window = fixture.Window();
  {
    // The answerer has to exist before ShowMessage is called, since that call returns only once
    // the box has been answered. Here the answer 是 (yes) must come back as kIdYes.
    ui_test::BoxAnswerer answer("是");
    EXPECT_EQ(window.ShowMessage("question?", ui::kMessageQuestion), app::kIdYes);
    EXPECT_EQ(answer.Texts(), std::vector<std::string>{"question?"});
  }
  {
    ui_test::BoxAnswerer answer;
    EXPECT_EQ(window.ShowMessage("ignored", ui::kMessageUnreachable), 0);
    EXPECT_TRUE(answer.Texts().empty()) << "no box for an unreachable server";
    // The text passed in was "ignored", yet the status line has to mention the server (服务器), so
    // its wording cannot come from the argument.
    EXPECT_NE(window.StatusText().find("服务器"), std::string::npos) << window.StatusText();
    EXPECT_EQ(window.ShowMessage("ignored", 4), 0);
    EXPECT_TRUE(answer.Texts().empty());
  }
}

TEST(CAppBaseMainWndTest, AWorkersBoxIsShownOnceByTheInterfaceThreadAndAnswered) {
  ui_test::MainWindowFixture fixture;
  // A known text is put up first, so that the last check can tell whether either box wrote to the
  // status line.
  fixture.Window().SetStatusText("before");
  ui_test::BoxAnswerer answer("否");
  // Starts at -1 to mean "no answer yet". Both variables are atomic because the worker writes them
  // while this thread reads them.
  std::atomic<int> result{-1};
  std::atomic<bool> notified{false};
  std::thread worker([&] {
    // The script's msgbox and NotifyUser's box both come this way from workers.
    result = app::CurrentMessageBoxService().Show("really?", "caption", app::kMbYesNo | app::kMbIconQuestion);
    app::NotifyUser("a box only", app::kNotifyMessageBox);
    notified = true;
  });
  // Pumping has to come before the join: this thread shows the boxes, so joining first would leave
  // the worker waiting for an answer that nobody can give.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return notified.load(); }, 10000));
  worker.join();
  EXPECT_EQ(result.load(), app::kIdNo);
  // One entry for each request, in the order they were made; a box shown twice would add a third
  // text.
  EXPECT_EQ(answer.Texts(), (std::vector<std::string>{"really?", "a box only"}));
  EXPECT_EQ(fixture.Window().StatusText(), "before") << "the box flag alone does not touch the status line";
}

TEST(CAppBaseMainWndTest, OnceTheChannelIsClosedAWorkersBoxAndStatusReturnAtOnce) {
  ui_test::MainWindowFixture fixture;
  // Closing the channel comes before the worker starts, so both of its requests are certain to
  // meet a closed channel.
  fixture.Window().CloseWorkerChannel();
  std::atomic<int> result{-1};
  std::thread worker([&] {
    result = app::CurrentMessageBoxService().Show("nobody answers", "caption", app::kMbOk);
    // Both flags are passed together, so the status line and the balloon each have to get past the
    // closed channel without waiting.
    app::NotifyUser("late status", app::kNotifyStatusLine | app::kNotifyBalloon);
  });
  // No events are pumped here: the worker must not need the interface thread any more.
  worker.join();
  // A 0 in place of the initial -1 shows that Show did return, and that it reported no button even
  // though kMbOk was asked for.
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
  // The balloon's thread was joined without any pumping, so a balloon request may not wait for the
  // interface thread as a status line does. Its text therefore turns up in the status line only
  // once events are pumped here. Where a tray exists, nothing more is checked.
  if (!fixture.Window().HasTray()) {
    EXPECT_TRUE(toolkit_test::PumpUntil([&] { return fixture.StatusText() == "balloon text"; }, 5000));
  }
}

// OpenFeedAddress returns false for an address it will not open. The table covers other schemes,
// an empty address, and one that has a web address in it but starts with "-n".
TEST(CAppBaseMainWndTest, FeedAddressesOtherThanWebAddressesAreRefused) {
  ui_test::MainWindowFixture fixture;
  // The mail flag is part of each case: mailto: is tried with it off, and smb: with it on, to show
  // that allowing mail does not let that scheme through.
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
  // Only this field of the snapshot is changed. It has to be published before OpenHelpAddress is
  // called, because the window takes the address from the published feed and not from this copy.
  feed.helpAddress = "file:///etc/passwd";
  app::Identity().PublishFeed(feed);
  fixture.Window().OpenHelpAddress();
  EXPECT_NE(testing_support::ReadLogText(app::LogFilePath()).find("file:///etc/passwd"), std::string::npos);
}

// Of maxbtn and restorebtn exactly one is visible at a time, and IsMaximized decides which. Events
// are pumped after each click, as the new window state may be reported only after the click has
// been handled.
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

// State changes the caption buttons did not make (the window manager's keys, snapping, a
// double click on its frame) still swap them; a window closed maximised opens so.
TEST(CAppBaseMainWndTest, CaptionButtonsFollowEveryStateChangeAndMaximisedIsKept) {
  ui_test::MainWindowFixture fixture({.create = false});
  fixture.CreateWindow();
  ui::CAppBaseMainWnd& window = fixture.Window();
  QWidget* widget = window.GetHWND();
  // Setting the state on the Qt widget goes around the caption buttons, so the swap has to come
  // from the window noticing its own state change.
  widget->setWindowState(Qt::WindowMaximized);
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return window.IsMaximized(); }, 3000));
  // One more round of events after the state has flipped: IsMaximized may already be true while
  // the event that swaps the buttons is still queued.
  toolkit_test::PumpEvents();
  EXPECT_FALSE(fixture.Find("maxbtn")->IsVisible());
  EXPECT_TRUE(fixture.Find("restorebtn")->IsVisible());
  widget->setWindowState(Qt::WindowNoState);
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !window.IsMaximized(); }, 3000));
  toolkit_test::PumpEvents();
  EXPECT_TRUE(fixture.Find("maxbtn")->IsVisible());
  EXPECT_FALSE(fixture.Find("restorebtn")->IsVisible());

  // Measured while the window is not maximised. After ExitApp the stored right minus left must
  // equal this width; storing the maximised rectangle would give the width of the work area.
  const toolkit::UiRect normal = window.GetWindowRect();
  fixture.Click("maxbtn");
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return window.IsMaximized(); }, 3000));
  window.ExitApp();
  EXPECT_EQ(app::Settings().maximized.intValue, 1);
  EXPECT_EQ(app::Settings().right.intValue - app::Settings().left.intValue, normal.GetWidth())
      << "the rectangle kept is the one restoring gives";
}

// With a tray, a window minimised or hidden comes back from the tray's click, double
// click and menu, as it was before (maximised or not).
TEST(CAppBaseMainWndTest, TheTrayBringsTheWindowBack) {
  ui_test::MainWindowFixture fixture;
  ui::CAppBaseMainWnd& window = fixture.Window();
  using Away = std::function<void()>;
  // Three ways of going away are combined with three ways back, giving nine rounds on the same
  // window. Each round therefore has to leave the window visible and unmaximised for the next.
  const struct {
    const char* name;
    bool maximised;
    Away away;
  } ways[] = {
      {"minimised", false, [&] { fixture.Click("minbtn"); }},
      {"minimised from maximised", true, [&] { fixture.Click("minbtn"); }},
      {"hidden", false, [&] { window.ShowWindow(false); }},
  };
  // The first two post the message of the tray icon with its id and a mouse event. The third finds
  // the menu's action by its object name "show", which does not depend on the language of the
  // texts.
  const struct {
    const char* name;
    std::function<void()> back;
  } backs[] = {
      {"click", [&] { window.PostMessage(app::kMsgTrayIcon, ui::kTrayIconId, ui::kTrayLeftButtonUp); }},
      {"double click", [&] { window.PostMessage(app::kMsgTrayIcon, ui::kTrayIconId, ui::kTrayLeftDoubleClick); }},
      {"menu", [&] { window.Tray()->Menu()->findChild<QAction*>("show")->trigger(); }},
  };
  for (const auto& way : ways) {
    for (const auto& back : backs) {
      SCOPED_TRACE(std::string(way.name) + " / " + back.name);
      if (way.maximised) fixture.Click("maxbtn");
      ASSERT_TRUE(toolkit_test::PumpUntil([&] { return window.IsMaximized() == way.maximised; }, 3000));
      way.away();
      // Minimised and hidden are separate states, and either counts as away. Without this wait the
      // check after coming back could pass on a window that had never left.
      ASSERT_TRUE(toolkit_test::PumpUntil([&] { return window.IsMinimized() || !window.IsWindowVisible(); }, 3000));
      back.back();
      EXPECT_TRUE(toolkit_test::PumpUntil([&] { return window.IsWindowVisible() && !window.IsMinimized(); }, 3000));
      // Coming back must not change the maximised state: the round that started maximised expects
      // true here, the others false.
      EXPECT_EQ(window.IsMaximized(), way.maximised);
      // Undoes the maximising of this round, since the next one may start from a way that expects
      // a normal window.
      if (window.IsMaximized()) fixture.Click("restorebtn");
      ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !window.IsMaximized(); }, 3000));
    }
  }
}

// The tray's menu is the main menu, in the pack's language, with its topmost switch.
TEST(CAppBaseMainWndTest, TheTrayMenuIsTheMainMenu) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  QMenu* menu = fixture.Window().Tray()->Menu();
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> shown;
  // Separators are written as "-", so that a single list checks the texts, their order and their
  // grouping.
  for (QAction* action : menu->actions()) shown.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"Show window", "-", "Options", "Keep on top", "Skip existing",
                                             "Retry failed files", "-",
                                             "Updates", "Home page", "Feedback", "-", "Exit", "-", "About"}));
  QAction* topmost = menu->findChild<QAction*>("checkTopmost");
  ASSERT_NE(topmost, nullptr);
  ASSERT_TRUE(topmost->isCheckable());
  // The menu is never opened in this test, so the signal that precedes opening is emitted by hand
  // before the check marks are read.
  emit menu->aboutToShow();
  EXPECT_FALSE(topmost->isChecked());
  // Triggering a checkable action also flips its check mark, as a click would. The window and the
  // stored setting both have to follow, and the second trigger has to take the window back.
  topmost->trigger();
  EXPECT_TRUE(fixture.Window().IsTopmost());
  EXPECT_EQ(app::Settings().topmost.intValue, 1);
  topmost->trigger();
  EXPECT_FALSE(fixture.Window().IsTopmost());

  // Skipping whole outputs is a setting the next batch reads, switched from either menu.
  QAction* skip = menu->findChild<QAction*>("checkSkipExisting");
  ASSERT_NE(skip, nullptr);
  ASSERT_TRUE(skip->isCheckable());
  emit menu->aboutToShow();
  EXPECT_FALSE(skip->isChecked());
  skip->trigger();
  EXPECT_EQ(app::Settings().skipexisting.intValue, 1);
  // The value in memory and the one in the store are checked separately: a change made only in
  // memory would be lost at the next start.
  EXPECT_EQ(app::Settings().Store().ReadInt("skipexisting", 0), 1);
  emit menu->aboutToShow();
  EXPECT_TRUE(skip->isChecked());
}

TEST(CAppBaseMainWndTest, EscapeLeavesTheWindowOpen) {
  ui_test::MainWindowFixture fixture;
  // The key goes straight to the window's message handler. Events are pumped before looking, so
  // that a close that had only been queued would have taken effect by then.
  fixture.Window().HandleMessage(toolkit::WM_KEYDOWN, toolkit::VK_ESCAPE, 0);
  toolkit_test::PumpEvents();
  EXPECT_TRUE(fixture.Window().IsWindowVisible());
}

TEST(CAppBaseMainWndTest, AStoredTopmostFlagIsAppliedAtStart) {
  // The window must not be created yet: the flag is applied while it starts, so it has to be
  // stored first.
  ui_test::MainWindowFixture fixture({.create = false});
  // Set both in the store and in the loaded settings, so the two agree whichever of them the
  // window reads.
  app::Settings().Store().WriteInt("topmost", 1);
  app::Settings().topmost.intValue = 1;
  fixture.CreateWindow();
  EXPECT_TRUE(fixture.Window().IsTopmost());
}

}  // namespace
