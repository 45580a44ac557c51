// The countdown after a batch: the box as the user sees it, and the window asking logind
// once the countdown has run out, and never after Cancel or a stopped batch.
#include "ui/CAfterBatchWnd.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/APPCONFIG.h"
#include "platform/PowerAction.h"
#include "platform/SleepInhibitor.h"
#include "tests/support/TestFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/BatchControl.h"
#include "ui/toolkit/CControlUI.h"

namespace {

// The four cases are the ways the box can end: Cancel, the caption's close button, the "now"
// button and a countdown that runs out. Only the last two may report go-ahead.
TEST(CAfterBatchWndTest, TheBoxCountsDownInThePacksWordsAndEndsOnceWhicheverWayItEnds) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  struct Case {
    platform::PowerAction action;
    const char* button;  // what the user presses; empty: nothing, the countdown runs out
    int seconds;
    bool goAhead;
    const char* countdown;
    const char* now;
  } cases[] = {
      {platform::PowerAction::kSuspend, "btnAfterBatchCancel", 60, false, "Suspending in 60 s", "Suspend now"},
      {platform::PowerAction::kPowerOff, "closebtn", 60, false, "Powering off in 60 s", "Power off now"},
      {platform::PowerAction::kPowerOff, "btnAfterBatchNow", 60, true, "Powering off in 60 s", "Power off now"},
      {platform::PowerAction::kSuspend, "", 1, true, "Suspending in 1 s", "Suspend now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.countdown) + " / " + c.button);
    // Both variables are declared before the box because its callback writes to them by reference,
    // so they must outlive it.
    int ends = 0;
    bool wentAhead = false;
    ui::CAfterBatchWnd box(c.action, c.seconds, [&](bool goAhead) {
      ++ends;
      wentAhead = goAhead;
    });
    ASSERT_TRUE(box.Open(&fixture.Window()));
    toolkit_test::PumpEvents();
    toolkit::CPaintManagerUI* pm = box.GetPaintManager();
    // The starting number is expected, so the text has to be read before the first second has gone
    // by.
    EXPECT_EQ(pm->FindControl("lblAfterBatchCountdown")->GetText(), c.countdown);
    EXPECT_EQ(pm->FindControl("btnAfterBatchNow")->GetText(), c.now);
    EXPECT_EQ(pm->FindControl("btnAfterBatchCancel")->GetText(), "Cancel");
    // Only the first case matches, so the picture is taken once: the other suspend case starts at
    // 1 second.
    if (c.action == platform::PowerAction::kSuspend && c.seconds == 60) {
      pm->UpdateLayout();
      std::filesystem::create_directories(fixture.Folder() + "shots");
      EXPECT_TRUE(box.GetHWND()->grab().toImage().save(
          QString::fromStdString(fixture.Folder() + "shots/after-batch.png")));
      if (const char* keep = std::getenv("TOVANIX_SHOTS")) {
        box.GetHWND()->grab().toImage().save(QString::fromStdString(std::string(keep) + "/after-batch.png"));
      }
    }
    // An empty name means nothing is pressed. Otherwise the pointer moves to the button's centre
    // before pressing and releasing there, in the order a real mouse would send the messages.
    if (*c.button) {
      const toolkit::UiPoint at = toolkit_test::Centre(pm->FindControl(c.button));
      box.HandleMessage(toolkit::WM_MOUSEMOVE, 0, toolkit::MakePointParam(at.x, at.y));
      box.HandleMessage(toolkit::WM_LBUTTONDOWN, 0, toolkit::MakePointParam(at.x, at.y));
      box.HandleMessage(toolkit::WM_LBUTTONUP, 0, toolkit::MakePointParam(at.x, at.y));
    }
    // Five seconds leave ample room for the one-second countdown, while the 60-second cases can
    // pass only through their button.
    EXPECT_TRUE(toolkit_test::PumpUntil([&] { return !box.IsWindow(); }, 5000));
    // Counted after the window is gone, so a press and the closing that follows it would show up
    // as two reports.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(wentAhead, c.goAhead);
  }
}

// The window's side: whether the countdown is offered and whether it asks logind. The bus
// here leads nowhere, so each request comes back refused and the status line says so;
// the calls themselves reach the stand-in logind in the platform and tovanix-cli tests
// (a dbus-daemon child in this program upsets the leak check at its exit).
class AfterBatchWindowTest : public ::testing::Test {
 protected:
  // Runs before the test body creates its window, so no request can reach the machine's real
  // logind. The path lies in a folder of this test, where no socket is ever made.
  void SetUp() override {
    platform::SetPowerActionBusForTesting("unix:path=" + folder.File("no-such-bus"));
    platform::SetSleepInhibitorBusForTesting("unix:path=" + folder.File("no-such-bus"));
  }
  // The test's window is a local of the test body and is already gone here. The overrides are
  // process-wide, so they are reset for later tests, but only after the wait, while running
  // requests may still need them.
  void TearDown() override {
    // Requests still asking the bus must end before the process does.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The wait is bounded: after ten seconds the teardown goes on even if a request is still
    // running.
    while ((platform::PowerRequestsRunning() > 0 || platform::SleepInhibitorAttemptsRunning() > 0) &&
           std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::SetPowerActionBusForTesting("");
    platform::SetSleepInhibitorBusForTesting("");
    platform::SetPowerActionCountdownForTesting(-1);
  }

  // A finished batch of one short clip, with "afterbatch" set to suspend.
  void RunBatch(ui_test::MainWindowFixture& fixture) {
    // Set before the start click and the same for each caller, so a test using this helper chooses
    // only the countdown, and does that before creating its window.
    app::Settings().afterbatch.textValue = "suspend";
    ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "a.mp4", "160x90"));
    fixture.Drop({fixture.MediaFolder() + "a.mp4"});
    ASSERT_TRUE(fixture.WaitForRows(1));
    ASSERT_TRUE(fixture.PickTarget("WEBM"));
    fixture.Click("btnStart");
    // Seeing the batch run first keeps the next wait from succeeding before the start.
    ASSERT_TRUE(toolkit_test::PumpUntil([&] { return fixture.Window().Batch()->Running(); }, 10000));
    ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !fixture.Window().Batch()->Running(); }, 120000));
  }

  // With a bus that leads nowhere, the refusal in the status line is the proof that a request was
  // made. The text is matched in English, so every fixture here selects that language.
  static bool Asked(ui_test::MainWindowFixture& fixture) {
    return fixture.StatusText().find("Could not suspend or power off") != std::string::npos;
  }

  testing_support::TestFolder folder;
};

TEST_F(AfterBatchWindowTest, ACountdownThatRunsOutAsksLogind) {
  // One second is long enough for the polling below to catch the box, yet soon runs out.
  platform::SetPowerActionCountdownForTesting(1);
  ui_test::MainWindowFixture fixture({.language = "English"});
  RunBatch(fixture);
  EXPECT_TRUE(toolkit_test::PumpUntil([&] { return fixture.Window().Batch()->AfterBatchBox() != nullptr; }, 3000));
  // While the box is still up, nothing may have been asked.
  EXPECT_FALSE(Asked(fixture));
  EXPECT_TRUE(toolkit_test::PumpUntil([&] { return Asked(fixture); }, 10000)) << fixture.StatusText();
  EXPECT_EQ(fixture.Window().Batch()->AfterBatchBox(), nullptr);
}

TEST_F(AfterBatchWindowTest, CancelAsksNothing) {
  // Ten minutes cannot run out during the test, so only the Cancel click can end the box.
  platform::SetPowerActionCountdownForTesting(600);
  ui_test::MainWindowFixture fixture({.language = "English"});
  RunBatch(fixture);
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return fixture.Window().Batch()->AfterBatchBox() != nullptr; }, 3000));
  // Use this pointer only up to the click. Afterwards the batch is asked for its box again,
  // because the old one may be gone.
  ui::CAfterBatchWnd* box = fixture.Window().Batch()->AfterBatchBox();
  const toolkit::UiPoint at = toolkit_test::Centre(box->GetPaintManager()->FindControl("btnAfterBatchCancel"));
  box->HandleMessage(toolkit::WM_MOUSEMOVE, 0, toolkit::MakePointParam(at.x, at.y));
  box->HandleMessage(toolkit::WM_LBUTTONDOWN, 0, toolkit::MakePointParam(at.x, at.y));
  box->HandleMessage(toolkit::WM_LBUTTONUP, 0, toolkit::MakePointParam(at.x, at.y));
  EXPECT_TRUE(toolkit_test::PumpUntil([&] { return fixture.Window().Batch()->AfterBatchBox() == nullptr; }, 3000));
  // The condition is never true, so this pumps events for the full 500 ms and gives a wrongly sent
  // request time to show itself.
  toolkit_test::PumpUntil([] { return false; }, 500);
  EXPECT_FALSE(Asked(fixture)) << fixture.StatusText();
  // Catches a request that is still on its way and so has not yet reached the status line.
  EXPECT_EQ(platform::PowerRequestsRunning(), 0);
}

TEST_F(AfterBatchWindowTest, AStoppedBatchOffersNothing) {
  // With no countdown to wait for, a wrongly offered action could not hide behind a box that is
  // still counting.
  platform::SetPowerActionCountdownForTesting(0);
  ui_test::MainWindowFixture fixture({.language = "English"});
  app::Settings().afterbatch.textValue = "poweroff";
  // Twenty seconds of video keep the only row from finishing before the stop; a finished batch
  // would rightly offer the countdown.
  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "long.mp4", "640x360", 20));
  fixture.Drop({fixture.MediaFolder() + "long.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(1));
  ASSERT_TRUE(fixture.PickTarget("WEBM"));
  fixture.Click("btnStart");
  // The file's name in the status line shows that the batch has got to this clip, so the next
  // click interrupts real work.
  ASSERT_TRUE(toolkit_test::PumpUntil(
      [&] { return fixture.Window().Batch()->Running() && fixture.StatusText().find("long.mp4") != std::string::npos; },
      30000));
  fixture.Click("btnStart");  // reads Stop now
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !fixture.Window().Batch()->Running(); }, 20000));
  toolkit_test::PumpUntil([] { return false; }, 500);
  EXPECT_EQ(fixture.Window().Batch()->AfterBatchBox(), nullptr);
  EXPECT_FALSE(Asked(fixture)) << fixture.StatusText();
}

}  // namespace
