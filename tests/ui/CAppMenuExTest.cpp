#include "ui/CAppMenuEx.h"

#include <gtest/gtest.h>

#include "app/APPCONFIG.h"
#include "convert/ProfileCatalogue.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/COptionUI.h"

namespace {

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
StoredChoice SecondAudioCategory() {
  convert::CategoryList categories;
  convert::ProfileList profiles;
  convert::LoadProfiles(categories, profiles);
  const auto audio = convert::CategoriesOfTab(categories, 1);
  const convert::DisplayCategory* category = audio.at(1);
  const auto inCategory = convert::ProfilesOfCategory(profiles, category->id);
  return {category->id, inCategory.back()->profileId, category->title};
}

TEST(CAppMenuExTest, RestoresTheStoredTabCategoryAndProfile) {
  ui_test::MainWindowFixture fixture;
  const StoredChoice stored = SecondAudioCategory();
  app::APPCONFIG& settings = app::Settings();
  settings.SetCategoryValue(settings.cattabindex, 1);
  settings.SetCategoryValue(settings.catleftindex, stored.categoryId);
  settings.SetCategoryValue(settings.catrightindex, stored.profileId);

  ui::CAppMenuEx* chooser = OpenChooser(fixture);
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->ShownTab(), 1);
  auto* audioTab = dynamic_cast<toolkit::COptionUI*>(chooser->GetPaintManager()->FindControl("btnPageAudio"));
  ASSERT_NE(audioTab, nullptr);
  EXPECT_TRUE(audioTab->IsSelected());
  EXPECT_EQ(chooser->CategoryList()->GetCurSel(), 1);
  const int profileRow = chooser->ProfileList()->GetCurSel();
  ASSERT_GE(profileRow, 0);
  auto* selected = reinterpret_cast<convert::EncParamInfo*>(chooser->ProfileList()->GetItemAt(profileRow)->GetTag());
  EXPECT_EQ(selected->profileId, stored.profileId);
  // The selected rows are scrolled into view.
  const toolkit::UiRect listBox = chooser->ProfileList()->GetPos();
  const toolkit::UiRect rowBox = chooser->ProfileList()->GetItemAt(profileRow)->GetPos();
  EXPECT_TRUE(rowBox.top >= listBox.top && rowBox.bottom <= listBox.bottom) << rowBox.ToString();
  chooser->Close();
  toolkit_test::PumpEvents();
}

TEST(CAppMenuExTest, ChoosingAProfileRetargetsTheWindowStoresTheChoiceAndCloses) {
  ui_test::MainWindowFixture fixture;
  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "a.mp4"));
  fixture.Drop({fixture.MediaFolder() + "a.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(1));

  ui::CAppMenuEx* chooser = OpenChooser(fixture);
  ASSERT_NE(chooser, nullptr);
  chooser->ShowTab(2);
  ASSERT_GT(chooser->ProfileList()->GetCount(), 0);
  auto* profile = reinterpret_cast<convert::EncParamInfo*>(chooser->ProfileList()->GetItemAt(0)->GetTag());
  const int profileId = profile->profileId;
  const int categoryId = profile->categoryId;
  chooser->ChooseProfile(profile);
  ASSERT_TRUE(toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 2000));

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

}  // namespace
