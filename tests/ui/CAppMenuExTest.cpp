/*
 * Opens the format chooser over a main window and checks that its three levels stay in step: a
 * tab, the categories of that tab, and the profiles of the highlighted category. A choice lives in
 * the settings cattabindex, catleftindex and catrightindex, which the chooser reads on opening and
 * updates when a profile is chosen. List rows keep a pointer to their category or profile in the
 * tag, so the tests compare ids and not texts. Only one chooser is open at a time: tests that open
 * several wait until CAppMenu::LastShown() is null before the next.
 */
#include "ui/CAppMenuEx.h"

#include <gtest/gtest.h>

#include <QCursor>

#include "app/APPCONFIG.h"
#include "convert/ProfileCatalogue.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/COptionUI.h"

namespace {

// Opens the chooser at the format button, or returns null when Init fails. ShownTab is negative
// until a tab is up, so events are pumped until then; the lists mean nothing earlier. Callers do
// not delete the pointer: they close the chooser, or choose a profile, which closes it, and leave
// the pointer alone from then on.
ui::CAppMenuEx* OpenChooser(ui_test::MainWindowFixture& fixture) {
  auto* chooser = new ui::CAppMenuEx(&fixture.Window());
  if (!chooser->Init(fixture.Find("cmbConverTo"), {50, 50}, ui::kChooserMenuKind)) return nullptr;
  toolkit_test::PumpUntil([&] { return chooser->ShownTab() >= 0; }, 5000);
  return chooser;
}

// The first profile of the audio tab's second category, as stored ids.
struct StoredChoice {
  int categoryId = 0;
  int profileId = 0;
  std::string title;
};
// Loads the catalogue separately, so the expected ids do not come from the chooser being tested.
// Tab 1 is the audio tab, and at(1) is its second category; at() throws if the tab has fewer than
// two, which ends the test with an error instead of reading past the end.
StoredChoice SecondAudioCategory() {
  convert::CategoryList categories;
  convert::ProfileList profiles;
  convert::LoadProfiles(categories, profiles);
  const auto audio = convert::CategoriesOfTab(categories, 1);
  const convert::DisplayCategory* category = audio.at(1);
  const auto inCategory = convert::ProfilesOfCategory(profiles, category->id);
  // The last profile of the category is taken. It is the one most likely to lie below the visible
  // part of the list, which gives the check on scrolling something to catch.
  return {category->id, inCategory.back()->profileId, category->title};
}

TEST(CAppMenuExTest, RestoresTheStoredTabCategoryAndProfile) {
  ui_test::MainWindowFixture fixture;
  const StoredChoice stored = SecondAudioCategory();
  app::APPCONFIG& settings = app::Settings();
  // All three values have to be stored before the chooser opens. The tab is kept as an index, but
  // the category and the profile are kept as ids, so the chooser has to search for their rows.
  settings.SetCategoryValue(settings.cattabindex, 1);
  settings.SetCategoryValue(settings.catleftindex, stored.categoryId);
  settings.SetCategoryValue(settings.catrightindex, stored.profileId);

  ui::CAppMenuEx* chooser = OpenChooser(fixture);
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->ShownTab(), 1);
  auto* audioTab = dynamic_cast<toolkit::COptionUI*>(chooser->GetPaintManager()->FindControl("btnPageAudio"));
  ASSERT_NE(audioTab, nullptr);
  EXPECT_TRUE(audioTab->IsSelected());
  // The stored category id has to lead back to row 1, the place it had in the list it was taken
  // from.
  EXPECT_EQ(chooser->CategoryList()->GetCurSel(), 1);
  const int profileRow = chooser->ProfileList()->GetCurSel();
  // GetCurSel gives -1 when nothing is selected, so this has to hold before the row's tag is read
  // below.
  ASSERT_GE(profileRow, 0);
  auto* selected = reinterpret_cast<convert::EncParamInfo*>(chooser->ProfileList()->GetItemAt(profileRow)->GetTag());
  EXPECT_EQ(selected->profileId, stored.profileId);
  // The selected rows are scrolled into view.
  const toolkit::UiRect listBox = chooser->ProfileList()->GetPos();
  const toolkit::UiRect rowBox = chooser->ProfileList()->GetItemAt(profileRow)->GetPos();
  // Top and bottom are both compared, so a row that is only partly in view fails as well.
  EXPECT_TRUE(rowBox.top >= listBox.top && rowBox.bottom <= listBox.bottom) << rowBox.ToString();
  chooser->Close();
  toolkit_test::PumpEvents();
}

TEST(CAppMenuExTest, ChoosingAProfileRetargetsTheWindowStoresTheChoiceAndCloses) {
  ui_test::MainWindowFixture fixture;
  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "a.mp4"));
  // A file is put in the list first, so that the choice has a waiting row whose target type must
  // change with it.
  fixture.Drop({fixture.MediaFolder() + "a.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(1));

  ui::CAppMenuEx* chooser = OpenChooser(fixture);
  ASSERT_NE(chooser, nullptr);
  chooser->ShowTab(2);
  ASSERT_GT(chooser->ProfileList()->GetCount(), 0);
  auto* profile = reinterpret_cast<convert::EncParamInfo*>(chooser->ProfileList()->GetItemAt(0)->GetTag());
  // The ids are copied before choosing, because choosing closes the chooser and the profile behind
  // this pointer need not outlive it.
  const int profileId = profile->profileId;
  const int categoryId = profile->categoryId;
  chooser->ChooseProfile(profile);
  ASSERT_TRUE(toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 2000));

  // The same choice has to arrive in three places: the window's current selection, the target type
  // shown in the waiting row, and the three stored settings.
  const convert::EncParamInfo& selection = fixture.Window().Chooser()->Selection();
  EXPECT_EQ(selection.profileId, profileId);
  EXPECT_EQ(selection.tab, 2);
  EXPECT_FALSE(selection.categoryTitle.empty());
  EXPECT_EQ(fixture.RowText(0, "lblDstType"), selection.categoryTitle);
  app::APPCONFIG& settings = app::Settings();
  EXPECT_EQ(settings.GetCatTabIndex(true), 2);
  EXPECT_EQ(settings.GetCatLeftIndex(true), categoryId);
  EXPECT_EQ(settings.GetCatRightIndex(true), profileId);
}

// The category a tab highlights is always the one whose profiles the chooser lists, for
// every stored choice a first run or an old setting may leave.
TEST(CAppMenuExTest, TheHighlightedCategoryIsTheOneWhoseProfilesShow) {
  ui_test::MainWindowFixture fixture;
  const StoredChoice audio = SecondAudioCategory();
  // Each case stores a tab and a category id and names the tab that must show. A tab that does not
  // exist, such as 7, falls back to tab 0. A category that is unknown, or belongs to another tab,
  // leaves the tab as stored, and some category of that tab is highlighted instead.
  const struct {
    const char* name;
    int tab;
    int category;
    int shownTab;
  } stored[] = {
      {"first run", 0, 0, 0},
      {"category of another tab", 0, audio.categoryId, 0},
      {"no such category", 1, 987654, 1},
      {"a tab that does not exist", 7, 0, 0},
      {"stored audio category", 1, audio.categoryId, 1},
  };
  app::APPCONFIG& settings = app::Settings();
  for (const auto& c : stored) {
    SCOPED_TRACE(c.name);
    settings.Store().WriteInt("cattabindex", c.tab);
    settings.SetCategoryValue(settings.catleftindex, c.category);
    ui::CAppMenuEx* chooser = OpenChooser(fixture);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->ShownTab(), c.shownTab);
    // Each tab in turn, and back to the first.
    for (int tab : {c.shownTab, 1, 2, 0, c.shownTab}) {
      SCOPED_TRACE(tab);
      // The first pass asks for the tab that is already up. With shownTab 1 the visits are 1, 1,
      // 2, 0, 1, so showing a tab again and coming back to it are both covered.
      chooser->ShowTab(tab);
      const int highlighted = chooser->CategoryList()->GetCurSel();
      ASSERT_GE(highlighted, 0);
      auto* category =
          reinterpret_cast<convert::DisplayCategory*>(chooser->CategoryList()->GetItemAt(highlighted)->GetTag());
      // An empty list would let the loop below pass without comparing anything.
      ASSERT_GT(chooser->ProfileList()->GetCount(), 0);
      for (int row = 0; row < chooser->ProfileList()->GetCount(); ++row) {
        auto* profile = reinterpret_cast<convert::EncParamInfo*>(chooser->ProfileList()->GetItemAt(row)->GetTag());
        EXPECT_EQ(profile->categoryId, category->id);
      }
    }
    chooser->Close();
    // The settings of the next case are read by a new chooser, so this one has to be gone before
    // the loop goes on.
    ASSERT_TRUE(toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 2000));
  }
}

// The format button drops the chooser from itself wherever the pointer is: the chooser's
// face starts at the button's left edge, right below or right above it.
TEST(CAppMenuExTest, TheChooserDropsFromTheFormatButton) {
  ui_test::MainWindowFixture fixture;
  toolkit::CControlUI* button = fixture.Find("cmbConverTo");
  // The two pointer positions lie far apart, so a chooser placed at the pointer could not line up
  // with the button both times.
  for (const toolkit::UiPoint pointer : {toolkit::UiPoint{5, 5}, toolkit::UiPoint{790, 590}}) {
    QCursor::setPos(pointer.x, pointer.y);
    fixture.Click(button);
    ASSERT_TRUE(toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() != nullptr; }, 3000));
    auto* chooser = dynamic_cast<ui::CAppMenuEx*>(ui::CAppMenu::LastShown());
    ASSERT_NE(chooser, nullptr);
    toolkit_test::PumpEvents();
    const toolkit::UiRect window = fixture.Window().GetWindowRect();
    toolkit::UiRect anchor = button->GetPos();
    // The button's position is relative to the window and the chooser's rectangle to the screen,
    // so the window's corner is added before the two are compared.
    anchor.Offset(window.left, window.top);
    toolkit::UiRect face = chooser->GetWindowRect();
    // The chooser's window includes a shadow ring on all four sides. With the ring taken off, what
    // remains is the face, and that is what has to meet the button.
    face.Deflate({ui::kMenuShadowRing, ui::kMenuShadowRing, ui::kMenuShadowRing, ui::kMenuShadowRing});
    EXPECT_EQ(face.left, anchor.left);
    // A gap of 0 to 4 pixels between button and face is accepted, below or above; an overlap
    // fails.
    const bool below = face.top >= anchor.bottom && face.top <= anchor.bottom + 4;
    const bool above = face.bottom <= anchor.top && face.bottom >= anchor.top - 4;
    EXPECT_TRUE(below || above) << face.ToString() << " against " << anchor.ToString();
    chooser->Close();
    ASSERT_TRUE(toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 2000));
  }
}

// The whole chooser from the keyboard: Shift+Tab to the tabs, Left and Right between
// them, Tab into the categories and the profiles, arrows to move, Enter to choose.
TEST(CAppMenuExTest, TheKeyboardWorksTheTabsTheListsAndTheChoice) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  ui::CAppMenuEx* chooser = OpenChooser(fixture);
  ASSERT_NE(chooser, nullptr);
  toolkit::CPaintManagerUI& pm = *chooser->GetPaintManager();
  QWidget* widget = chooser->GetHWND();
  // No focus gives an empty name, so a lost focus shows up as a failed comparison and not as a
  // crash.
  const auto focusName = [&] { return pm.GetFocus() ? pm.GetFocus()->GetName() : std::string(); };
  ASSERT_EQ(chooser->ProfileList()->GetCurSel(), -1) << "nothing stored yet";
  EXPECT_EQ(focusName(), "listCatLeft") << "without a stored profile the keyboard starts at the categories";

  // The tabs stand in the order device, video, audio, while their indexes are 2, 0 and 1. Left and
  // Right move the focus and show the tab reached. Tab and Shift+Tab move the focus only: the
  // first step focuses btnPageDevice while tab 0 stays up, and Tab from the audio button returns
  // to btnPageDevice with tab 1 still shown.
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* focused;
    int tab;
  } steps[] = {
      {Qt::Key_Backtab, Qt::ShiftModifier, "btnPageDevice", 0}, {Qt::Key_Right, Qt::NoModifier, "btnPageVideo", 0},
      {Qt::Key_Left, Qt::NoModifier, "btnPageDevice", 2},       {Qt::Key_Right, Qt::NoModifier, "btnPageVideo", 0},
      {Qt::Key_Right, Qt::NoModifier, "btnPageAudio", 1},       {Qt::Key_Tab, Qt::NoModifier, "btnPageDevice", 1},
      {Qt::Key_Tab, Qt::NoModifier, "listCatLeft", 1},
  };
  for (const auto& step : steps) {
    toolkit_test::SendKey(widget, step.key, step.modifiers);
    EXPECT_EQ(focusName(), step.focused);
    EXPECT_EQ(chooser->ShownTab(), step.tab);
  }
  // Down on the categories shows the second category's profiles at once.
  toolkit_test::SendKey(widget, Qt::Key_Down);
  ASSERT_EQ(chooser->CategoryList()->GetCurSel(), 1);
  auto* category = reinterpret_cast<convert::DisplayCategory*>(chooser->CategoryList()->GetItemAt(1)->GetTag());
  // At least two profiles are needed, because the steps below go on to row 1.
  ASSERT_GT(chooser->ProfileList()->GetCount(), 1);
  auto* firstShown = reinterpret_cast<convert::EncParamInfo*>(chooser->ProfileList()->GetItemAt(0)->GetTag());
  EXPECT_EQ(firstShown->categoryId, category->id);

  toolkit_test::SendKey(widget, Qt::Key_Tab);
  EXPECT_EQ(focusName(), "listCatRight");
  // Moving the focus into the list selects nothing yet: the first Down reaches row 0 and the
  // second row 1.
  toolkit_test::SendKey(widget, Qt::Key_Down);
  toolkit_test::SendKey(widget, Qt::Key_Down);
  ASSERT_EQ(chooser->ProfileList()->GetCurSel(), 1);
  EXPECT_NE(ui::CAppMenu::LastShown(), nullptr) << "moving in the lists keeps the chooser open";
  auto* profile = reinterpret_cast<convert::EncParamInfo*>(chooser->ProfileList()->GetItemAt(1)->GetTag());
  // Copied before Enter is sent, since the chooser closes on it.
  const int profileId = profile->profileId;
  toolkit_test::SendKey(widget, Qt::Key_Return);
  ASSERT_TRUE(toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 5000)) << "Enter chooses and closes";
  EXPECT_EQ(app::Settings().GetCatRightIndex(), profileId);
  EXPECT_EQ(app::Settings().GetCatTabIndex(), 1);

  // A second chooser shows that the choice was really stored: the first one started at the
  // categories for want of a profile, this one has to start in the profile list.
  ui::CAppMenuEx* again = OpenChooser(fixture);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetPaintManager()->GetFocus(), again->ProfileList()) << "the stored profile is where the keys start";
  toolkit_test::SendKey(again->GetHWND(), Qt::Key_Escape);
  EXPECT_TRUE(toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 5000)) << "Escape closes the chooser";
}

}  // namespace
