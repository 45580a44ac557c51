/*
 * Opens the context menu of the job list with real right clicks and the Menu key, then checks
 * which entries are enabled and what a chosen entry does to the jobs and rows. The rows come from
 * dropped clips, and SetStates gives their jobs outcomes by hand so that no conversion has to run.
 * OpenOn and Choose pump events until CAppMenu::LastShown changes, so one menu must be gone before
 * the next is opened; otherwise OpenOn's wait would end at once on the old one.
 */
#include "ui/JobRowMenu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "convert/ConversionJob.h"
#include "convert/JobList.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/CAppMenu.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CListUI.h"

namespace {

// Rows in each state without running a batch: what a batch would have left.
void SetStates(ui_test::MainWindowFixture& fixture, const std::vector<convert::JobState>& states) {
  const auto jobs = fixture.Window().Jobs()->Snapshot();
  // States are matched to jobs by index, so there must be at least as many jobs as states.
  for (size_t i = 0; i < states.size(); ++i) {
    convert::JobStart start;
    start.target.categoryTitle = "MKV";
    start.outputFolder = fixture.Folder() + "kept-out/";
    // A waiting job gets no start record, like one that never ran. The others need one, or the
    // later check that "convert again" empties StartedWith would prove nothing.
    if (states[i] != convert::kJobWaiting) jobs[i]->SetStartedWith(start);
    jobs[i]->SetOutcome(states[i], 0, start.outputFolder + jobs[i]->name, states[i] == convert::kJobFailed ? "boom" : "");
    fixture.Window().Rows()->RefreshRow(jobs[i].get());
  }
}

// Names come back in the fixed order of the list below, so expected lists must use that order. An
// entry that is missing counts the same as a disabled one.
std::vector<std::string> EnabledEntries(ui::CAppMenu* menu) {
  std::vector<std::string> names;
  for (const char* name : {"menuRowAgain", "menuRowRetry", "menuRowOpenFolder", "menuRowRemove"}) {
    toolkit::CControlUI* row = menu->GetPaintManager()->FindControl(name);
    if (row && row->IsEnabled()) names.push_back(name);
  }
  return names;
}

// Scrolls first, because the click needs the row's control on screen. Returns null when no menu
// shows within two seconds, which callers have to check.
ui::CAppMenu* OpenOn(ui_test::MainWindowFixture& fixture, int row) {
  fixture.Window().Rows()->List()->EnsureVisible(row);
  fixture.RightClick(fixture.Window().Rows()->RowControl(row));
  toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() != nullptr; }, 2000);
  toolkit_test::PumpEvents();
  return ui::CAppMenu::LastShown();
}

// A missing entry ends this helper only, not the calling test, since that is how an ASSERT in a
// called function works.
void Choose(ui::CAppMenu* menu, const std::string& entry) {
  toolkit::CControlUI* row = menu->GetPaintManager()->FindControl(entry);
  ASSERT_NE(row, nullptr);
  row->Activate();
  toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 2000);
  toolkit_test::PumpEvents();
}

TEST(JobRowMenuTest, ARightClickOffersWhatFitsTheRowsAndActsOnEverySelectedOne) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  const std::vector<std::string> clips =
      ui_test::MakeClips(fixture.MediaFolder(), {"done.mp4", "failed.mp4", "waiting.mp4", "done2.mp4"}, "160x90", 0.5);
  ASSERT_EQ(clips.size(), 4u);
  fixture.Drop(clips);
  ASSERT_TRUE(fixture.WaitForRows(4));
  // Relies on the rows keeping the order of the drop: 0 and 3 are converted, 1 failed, 2 is
  // waiting.
  SetStates(fixture, {convert::kJobConverted, convert::kJobFailed, convert::kJobWaiting, convert::kJobConverted});

  struct Case {
    int row;
    std::vector<std::string> enabled;
  } cases[] = {
      {0, {"menuRowAgain", "menuRowOpenFolder", "menuRowRemove"}},
      {1, {"menuRowAgain", "menuRowRetry", "menuRowOpenFolder", "menuRowRemove"}},
      {2, {"menuRowOpenFolder", "menuRowRemove"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ui::CAppMenu* menu = OpenOn(fixture, c.row);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(EnabledEntries(menu), c.enabled);
    // The right click has also selected the row under it; the entries act on the selection.
    EXPECT_EQ(fixture.Window().Rows()->SelectedJobs().front(), fixture.Window().Jobs()->JobAt(c.row).get());
    if (c.row == 1) {
      toolkit_test::PumpEvents();
      EXPECT_TRUE(menu->GetHWND()->grab().toImage().save(QString::fromStdString(fixture.Folder() + "row-menu.png")));
    }
    menu->Close();
    toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 2000);
  }

  // Both converted rows selected: "convert again" sets both back to waiting, keeping
  // nothing of their old target, and the rows say so.
  toolkit::CListUI* list = fixture.Window().Rows()->List();
  list->SelectItem(0);
  list->EnsureVisible(3);
  fixture.Click(fixture.Window().Rows()->RowControl(3), toolkit::MK_CONTROL);
  ASSERT_EQ(fixture.Window().Rows()->SelectedJobs().size(), 2u);
  // Right-clicking a row that is already selected must keep the whole selection, or only row 3
  // would be reset below.
  ui::CAppMenu* menu = OpenOn(fixture, 3);
  ASSERT_NE(menu, nullptr);
  Choose(menu, "menuRowAgain");
  for (int row : {0, 3}) {
    const auto job = fixture.Window().Jobs()->JobAt(static_cast<size_t>(row));
    EXPECT_EQ(job->State(), convert::kJobWaiting);
    EXPECT_FALSE(job->StartedWith().has_value());
    // The label's tag holds the state as a number, so this check needs no translated text.
    EXPECT_EQ(fixture.Window().Rows()->RowControl(row)->FindControlByName("lblProgress")->GetTag(), convert::kJobWaiting);
  }
  EXPECT_EQ(fixture.Window().Jobs()->JobAt(1)->State(), convert::kJobFailed);

  // From the keyboard: the Menu key on the list opens it at the current row; remove.
  list->SelectItem(2);
  // The key goes to whatever has the focus, so the list must have it first.
  list->SetFocus();
  fixture.Key(Qt::Key_Menu);
  menu = ui::CAppMenu::LastShown();
  ASSERT_NE(menu, nullptr);
  Choose(menu, "menuRowRemove");
  EXPECT_EQ(fixture.Window().Rows()->RowCount(), 3);
  EXPECT_FALSE(fixture.Window().Jobs()->ContainsPath(fixture.MediaFolder() + "waiting.mp4"));
}

}  // namespace
