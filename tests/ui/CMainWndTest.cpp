/*
 * Plays whole uses of the main window: importing files, picking and deleting rows, starting and
 * stopping a batch, closing in the middle of one, and moving about by keyboard. Files come in by
 * drop or command line and their rows appear later, so the tests wait for the rows before they
 * click, then pick a target and start. The conversions run as real child processes, and the tests
 * rely on clips long enough to keep a batch busy while they act on it. A BoxAnswerer has to exist
 * before the click or key that raises a question.
 */
#include "ui/CMainWnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/convert/ConvertTestSupport.h"

#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/CAppMenu.h"
#include "ui/CAppMenuEx.h"
#include "ui/toolkit/CLabelUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/TextCodec.h"

#include <QFontMetrics>

namespace {

// A button's text needs air on both sides, or it reads as part of its neighbour.
TEST(CMainWndTest, ButtonsOfTheListLeaveRoomAroundTheirTextsInEveryLanguage) {
  // Pixels to be left free on each side: a text 50 wide needs a button of at least 50 + 2 * 6 =
  // 62.
  constexpr int kMargin = 6;
  for (const char* language : {"English", "简体中文", "繁體中文"}) {
    SCOPED_TRACE(language);
    // The language is given when the fixture is built, so each language gets a window of its own.
    ui_test::MainWindowFixture fixture({.language = language});
    for (const char* name : {"btnClear", "btnDel", "btnOpenSavePath", "btnStart"}) {
      auto* button = dynamic_cast<toolkit::CLabelUI*>(fixture.Find(name));
      ASSERT_NE(button, nullptr) << name;
      // The text is measured in the font the button itself uses, and converted to a QString first,
      // because the button keeps it as encoded bytes.
      const QFont font = button->GetManager()->GetFont(button->GetFont());
      const int text = QFontMetrics(font).horizontalAdvance(toolkit::AnsiToQString(button->GetText()));
      EXPECT_LE(text + 2 * kMargin, button->GetPos().GetWidth()) << name << " \"" << button->GetText() << "\"";
    }
  }
}

TEST(CMainWndTest, EmptyWindowShowsTheGuide) {
  ui_test::MainWindowFixture fixture;
  // The guide and the file list take turns: with no file added, the guide shows and the list is
  // hidden.
  EXPECT_TRUE(fixture.Find("centerGuide")->IsVisible());
  EXPECT_FALSE(fixture.Find("lstFile")->IsVisible());
  EXPECT_TRUE(fixture.SaveShot(fixture.Folder() + "shots/empty.png"));
}

}  // namespace

namespace {

TEST(CMainWndTest, PathsOnTheCommandLineAreImportedOnceTheWindowShows) {
  ui_test::MainWindowFixture fixture({.create = false});
  // The files have to exist before the window is created, because the import of the arguments
  // starts with it.
  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "clip.mp4"));
  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "more/other.mkv"));
  // The command line of a file manager's "Open with": files and folders.
  fixture.SetArguments({fixture.MediaFolder() + "clip.mp4", fixture.MediaFolder() + "more"});
  fixture.CreateWindow();
  // The folder adds the file inside it and no row for itself, so two arguments give two rows, in
  // the order of the arguments.
  ASSERT_TRUE(fixture.WaitForRows(2));
  EXPECT_EQ(fixture.RowText(0, "lblName"), "clip.mp4");
  EXPECT_EQ(fixture.RowText(1, "lblName"), "other.mkv");
}

TEST(CMainWndTest, ClosingDuringABatchAnsweredNoKeepsTheWindowAndTheBatch) {
  ui_test::MainWindowFixture fixture;
  // Twenty seconds of video keep the converter busy while the question is raised and answered;
  // with the batch already over there would be nothing left to protect.
  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "long.mp4", "640x360", 20.0));
  fixture.Drop({fixture.MediaFolder() + "long.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(1));
  ASSERT_TRUE(fixture.PickTarget("WEBM"));
  fixture.Click("btnStart");
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return fixture.Window().Batch()->Running(); }, 10000));
  {
    // With the answer 否 (no) the click on closebtn must change nothing: exactly one question, and
    // afterwards both the window and the batch carry on.
    ui_test::BoxAnswerer answer("否");
    fixture.Click("closebtn");
    EXPECT_EQ(answer.Texts().size(), 1u);
  }
  EXPECT_TRUE(fixture.Window().IsWindowVisible());
  EXPECT_TRUE(fixture.Window().Batch()->Running());
}

TEST(CMainWndTest, ClosingDuringABatchStopsConvertersProbesAndTheFeedAtOnce) {
  ui_test::SilentServer feedServer;  // takes the update check's request and never answers
  // The window's update check is sent to the silent server, so its request is still unanswered
  // when the window shuts down.
  ui_test::MainWindowFixture fixture({.vendorBase = feedServer.Base()});
  const std::string media = fixture.MediaFolder();
  const auto clips = ui_test::MakeClips(media, {"a.mp4", "b.mp4", "c.mp4"}, "320x180", 30.0);
  ASSERT_EQ(clips.size(), 3u);
  fixture.Drop(clips);
  ASSERT_TRUE(fixture.WaitForRows(3));
  ASSERT_TRUE(fixture.PickTarget("WEBM"));
  fixture.Click("btnStart");
  // Waits for three converter processes, not just for a running batch, so that the shutdown really
  // has several children to stop.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return convert_test::ChildProcessesNamed("ffmpeg").size() >= 3; }, 30000));
  // A thousand files whose probes queue up behind the conversions.
  std::filesystem::create_directories(media + "many");
  // Empty files are enough here, as each one still becomes a row with a probe to run.
  for (int i = 0; i < 1000; ++i) std::ofstream(media + "many/f" + std::to_string(i) + ".mp4");
  fixture.Drop({media + "many"});
  // Goes on once more than half of the files have rows. Waiting for all thousand would give the
  // probes more time to catch up, and leave less work pending for the shutdown to cut short.
  toolkit_test::PumpUntil([&] { return fixture.Window().Rows()->RowCount() > 500; }, 30000);

  {
    ui_test::BoxAnswerer answer("是");
    fixture.Click("closebtn");
    EXPECT_EQ(answer.Texts().size(), 1u) << "closing during a batch asks first";
  }
  // The clock starts after the question has been answered, so the time measured is that of
  // Shutdown alone.
  const auto started = std::chrono::steady_clock::now();
  fixture.Window().Shutdown();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("shutdown with three conversions, queued probes and a silent feed: %.3f s\n", seconds);
  EXPECT_LT(seconds, 10.0) << "a generous cap; the goal is well under 2 s";
  EXPECT_FALSE(fixture.Window().IsWindow());
  // The end of a child process may be noticed slightly after Shutdown has returned, so each
  // program gets up to two seconds to disappear.
  for (const char* program : {"ffmpeg", "tovanix-probe"}) {
    EXPECT_TRUE(toolkit_test::PumpUntil([&] { return convert_test::ChildProcessesNamed(program).empty(); }, 2000))
        << program;
  }
  // A leading dot marks an output that was still being written. None may stay behind from the
  // conversions that were cut off.
  for (const auto& entry : std::filesystem::directory_iterator(fixture.OutputFolder()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << "partial output left: " << entry.path();
}

}  // namespace

namespace {

// The names come from a snapshot of the jobs and not from the row controls, so a test can compare
// the data behind the list with what the list shows.
std::vector<std::string> RowNames(ui_test::MainWindowFixture& fixture) {
  std::vector<std::string> names;
  for (const auto& job : fixture.Window().Jobs()->Snapshot()) names.push_back(job->name);
  return names;
}

// Clicks the name label of one row; keyState carries the Ctrl or Shift flag, 0 for a plain click.
// A failed ASSERT leaves only this helper, and the calling test goes on with its next line.
void ClickRow(ui_test::MainWindowFixture& fixture, int row, int keyState = 0) {
  toolkit::CControlUI* control = fixture.Window().Rows()->RowControl(row);
  ASSERT_NE(control, nullptr);
  // A press lands on what is on screen: the row is scrolled to first.
  fixture.Window().Rows()->List()->EnsureVisible(row);
  // The forced layout gives the label its new position after scrolling; without it the click could
  // go to where the row was before.
  fixture.Window().GetPaintManager()->UpdateLayout(true);
  fixture.Click(control->FindControlByName("lblName"), keyState);
}

}  // namespace

// Delete and Ctrl+A act on the rows picked with clicks, Ctrl+clicks and Shift+clicks.
TEST(CMainWndTest, DeleteRemovesEverySelectedRowAndCtrlASelectsThemAll) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  const std::string media = fixture.MediaFolder();
  std::filesystem::create_directories(media);
  // The files can be empty because the test waits for the rows only and not for their probes.
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "d.mp4"}) std::ofstream(media + name);
  struct Click {
    int row;
    int keyState;
  };
  // The clicks are replayed in order, then Delete is pressed, and "left" names the files that must
  // remain. A click on row 1 and a Shift+click on row 3 take rows 1 to 3, so only a.mp4 stays. A
  // click on row 0, Ctrl+click on row 1 and Ctrl+click on row 0 again leave only row 1 selected,
  // so only b.mp4 goes.
  const struct {
    const char* name;
    std::vector<Click> clicks;
    bool selectAll;
    std::vector<std::string> left;
  } cases[] = {
      {"one row", {{1, 0}}, false, {"a.mp4", "c.mp4", "d.mp4"}},
      {"ctrl+click adds a row", {{0, 0}, {2, toolkit::MK_CONTROL}}, false, {"b.mp4", "d.mp4"}},
      {"shift+click takes the range", {{1, 0}, {3, toolkit::MK_SHIFT}}, false, {"a.mp4"}},
      {"ctrl+click takes a row away again", {{0, 0}, {1, toolkit::MK_CONTROL}, {0, toolkit::MK_CONTROL}}, false, {"a.mp4", "c.mp4", "d.mp4"}},
      {"ctrl+a", {}, true, {}},
      {"nothing selected", {}, false, {"a.mp4", "b.mp4", "c.mp4", "d.mp4"}},
  };
  ui_test::BoxAnswerer yes("Yes");  // clearing more rows than the window shows asks
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the same four fresh rows, so neither deletions nor selections carry
    // over from the case before.
    fixture.Window().Rows()->Clear();
    fixture.Drop({media + "a.mp4", media + "b.mp4", media + "c.mp4", media + "d.mp4"});
    ASSERT_TRUE(fixture.WaitForRows(4, /*probed=*/false));
    for (const auto& click : c.clicks) ClickRow(fixture, click.row, click.keyState);
    if (c.selectAll) fixture.Key(Qt::Key_A, Qt::ControlModifier);
    fixture.Key(Qt::Key_Delete);
    EXPECT_EQ(RowNames(fixture), c.left);
    // The list shown and the jobs behind it are separate, and a deletion has to shorten both by
    // the same rows.
    EXPECT_EQ(fixture.Window().Rows()->RowCount(), static_cast<int>(c.left.size()));
    if (c.left.empty()) EXPECT_TRUE(fixture.Find("centerGuide")->IsVisible()) << "the emptied list gives way to the guide";
  }
}

// The shortcuts of a batch: Ctrl+Return starts and stops it; while it runs Delete removes
// nothing (its button is hidden) and Ctrl+Q asks first, as closing does.
TEST(CMainWndTest, CtrlReturnStartsAndStopsAndCtrlQAsksDuringABatch) {
  ui_test::MainWindowFixture fixture;
  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "long.mp4", "640x360", 20.0));
  fixture.Drop({fixture.MediaFolder() + "long.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(1));
  ASSERT_TRUE(fixture.PickTarget("WEBM"));
  // The row has to be selected, or the Delete below would have nothing to remove and an unchanged
  // row count would prove nothing.
  ClickRow(fixture, 0);
  fixture.Key(Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return fixture.Window().Batch()->Running(); }, 10000));
  fixture.Key(Qt::Key_Delete);
  EXPECT_EQ(fixture.Window().Rows()->RowCount(), 1);
  {
    ui_test::BoxAnswerer answer("否");
    fixture.Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(answer.Texts().size(), 1u);
  }
  EXPECT_TRUE(fixture.Window().IsWindowVisible());
  EXPECT_TRUE(fixture.Window().Batch()->Running());
  // The same shortcut now stops the batch. The limit is generous because the batch counts as
  // running until its converter has ended.
  fixture.Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(toolkit_test::PumpUntil([&] { return !fixture.Window().Batch()->Running(); }, 20000));
}

// Tab reaches every control of the window in the order it is laid out, Escape leaves the
// window open, and the Menu key and Shift+F10 open the menu of the focused control.
TEST(CMainWndTest, TabWalksTheWindowAndMenusOpenAtTheFocusedControl) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  std::vector<std::string> order;
  // The order is first read from the paint manager and then walked with real Tab keys below, so
  // the list and the key handling are checked against each other. restorebtn is not in it, being
  // hidden while the window is not maximised.
  for (toolkit::CControlUI* stop : fixture.Window().GetPaintManager()->GetFocusOrder()) order.push_back(stop->GetName());
  const std::vector<std::string> expected = {"btnLogo", "pageConvert", "pageSetting", "menubtn", "minbtn", "maxbtn", "closebtn",
                                             "btnAddFile", "btnAddFileCenter", "btnClear", "btnDel", "cmbConverTo",
                                             "btnOpenSavePath", "btnSelSavePath", "btnStart",
                                             "btnCheckUpdate"};
  EXPECT_EQ(order, expected);
  for (const std::string& name : expected) {
    fixture.Key(Qt::Key_Tab);
    EXPECT_EQ(fixture.FocusName(), name);
  }
  fixture.Key(Qt::Key_Escape);
  EXPECT_TRUE(fixture.Window().IsWindowVisible());

  while (fixture.FocusName() != "cmbConverTo") fixture.Key(Qt::Key_Backtab, Qt::ShiftModifier);
  fixture.Key(Qt::Key_Menu);
  ASSERT_TRUE(toolkit_test::PumpUntil([] { return dynamic_cast<ui::CAppMenuEx*>(ui::CAppMenu::LastShown()) != nullptr; }, 5000))
      << "the format button's menu is the chooser";
  // This popup has to be closed and gone first, otherwise the wait for the next menu would be
  // satisfied by the one still open.
  ui::CAppMenu::LastShown()->Close();
  ASSERT_TRUE(toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 5000));

  fixture.Key(Qt::Key_Tab);
  ASSERT_EQ(fixture.FocusName(), "btnOpenSavePath");
  fixture.Key(Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() != nullptr; }, 5000));
  ui::CAppMenu* menu = ui::CAppMenu::LastShown();
  // Dropped from the focused button, wherever the pointer is.
  const toolkit::UiRect button = fixture.Find("btnOpenSavePath")->GetPos();
  const toolkit::UiRect window = fixture.Window().GetWindowRect();
  const toolkit::UiRect placed = menu->GetWindowRect();
  const int face = ui::kMenuShadowRing;
  // The menu's window is larger than its face by the ring, so the face starts at placed.top plus
  // the ring and ends at placed.bottom minus it. One of these edges has to lie within 2 pixels of
  // the button: its top at the button's bottom, or its bottom at the button's top.
  EXPECT_TRUE(std::abs(placed.top + face - (window.top + button.bottom)) <= 2 ||
              std::abs(placed.bottom - face - (window.top + button.top)) <= 2)
      << placed.ToString() << " at " << button.ToString();
  // Only an overlap is asked for sideways, since a menu may be shifted to stay inside the work
  // area.
  EXPECT_TRUE(placed.left < window.left + button.right && placed.right > window.left + button.left) << placed.ToString();
  toolkit_test::SendKey(menu->GetHWND(), Qt::Key_Escape);
  EXPECT_TRUE(toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 5000)) << "Escape closes a menu";
  EXPECT_TRUE(fixture.Window().IsWindowVisible());
  EXPECT_TRUE(toolkit_test::PumpUntil([&] { return fixture.Window().GetHWND()->isActiveWindow(); }, 2000))
      << "the keyboard is back with the window";
}
