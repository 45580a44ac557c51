/*
 * Ties the words of the profile data to the language packs: a text becomes a key, the key is
 * looked up in the pack, and a text without an entry is shown as it stands. The tests go from the
 * key rule, through the shipped data and packs read from the source tree, to a main window and its
 * chooser in Simplified Chinese.
 */
#include "ui/ProfileWords.h"

#include <gtest/gtest.h>

#include <set>

#include "app/KeyValueFile.h"
#include "app/LanguagePacks.h"
#include "convert/ProfileCatalogue.h"
#include "tests/support/TestFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/CAppMenuEx.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CListUI.h"

namespace {

TEST(ProfileWordsTest, KeysAreTheWordsInLowerCaseJoinedByUnderscores) {
  // A run of spaces and punctuation gives one underscore, and none at either end: the " / " in
  // "Mate / P series" becomes a single one.
  const struct {
    const char* text;
    const char* key;
  } cases[] = {
      {"Original size", "profile_original_size"},
      {"Full HD 1080p", "profile_full_hd_1080p"},
      {"Mate / P series", "profile_mate_p_series"},
      {"PCM 16-bit", "profile_pcm_16_bit"},
      {"  Stereo ", "profile_stereo"},
      {"iPhone 720p", "profile_iphone_720p"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::ProfileWords::KeyOf(c.text), c.key) << c.text;
}

// Every text the data files show has its words in every pack, so no window mixes
// languages.
TEST(ProfileWordsTest, EveryShippedPackNamesEveryWordOfTheShippedData) {
  convert::CategoryList categories;
  convert::ProfileList profiles;
  const std::string root = testing_support::SourceRoot();
  convert::LoadCategoryFile(root + convert::kCategoryFile, categories);
  convert::LoadProfileFile(root + convert::kProfileFile, profiles);
  std::set<std::string> words;
  for (const auto& category : categories)
    if (!category->name.empty()) words.insert(category->name);
  for (const auto& profile : profiles) {
    words.insert(profile->name);
    // Sizes read the same in every language; channel texts do not.
    if (profile->resolution.find_first_of("0123456789") == std::string::npos) words.insert(profile->resolution);
  }
  // An empty resolution holds no digit, so the loop above lets it in, yet there is nothing to
  // translate.
  words.erase("");
  // Without this, data files that failed to load would leave no words to check and the loops below
  // would pass.
  ASSERT_GT(words.size(), 30u);
  for (const char* pack : {"lang/en.ini", "lang/zh_CN.ini", "lang/zh_TW.ini"}) {
    const app::KeyValueFile file(root + pack);
    for (const std::string& word : words)
      EXPECT_FALSE(file.Value(ui::ProfileWords::KeyOf(word)).empty()) << pack << ": " << word;
  }
}

TEST(ProfileWordsTest, TheWindowShowsTheDataInThePacksLanguageAndTheDataWhereThePackIsSilent) {
  ui_test::MainWindowFixture fixture({.language = "简体中文"});
  EXPECT_EQ(ui::ProfileWords::Shown("Lossless"), "无损");
  EXPECT_EQ(ui::ProfileWords::Shown("Ultra 8K"), "Ultra 8K");
  EXPECT_EQ(ui::ProfileWords::Shown("1920x1080"), "1920x1080");

  // Format button and its tip.
  ASSERT_TRUE(fixture.PickTarget("MP4", "Full HD 1080p"));
  EXPECT_EQ(fixture.Find("cmbConverTo")->GetText(), "MP4 - (全高清 1080p, 1920x1080)");
  EXPECT_EQ(fixture.Find("cmbConverTo")->GetToolTip(), "MP4 - (全高清 1080p, 1920x1080)");

  // A row's channels.
  ASSERT_TRUE(ui_test::MakeClip(fixture.MediaFolder() + "a.mp4"));
  fixture.Drop({fixture.MediaFolder() + "a.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(1));
  // Picked after the row is listed, so the row has to follow a change of target; an audio profile
  // puts its channel text where a video one has its size.
  ASSERT_TRUE(fixture.PickTarget("MP3", "192 kbps"));
  EXPECT_EQ(fixture.RowText(0, "lblDstReslution"), "立体声");

  // The chooser's lists: each device family by its maker, profiles and channels translated.
  auto* chooser = new ui::CAppMenuEx(&fixture.Window());
  ASSERT_TRUE(chooser->Init(fixture.Find("cmbConverTo"), {50, 50}, ui::kChooserMenuKind));
  // The chooser shows its first tab only once events have run, so the lists are not read before
  // that.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return chooser->ShownTab() >= 0; }, 5000));
  auto textOf = [](toolkit::CListUI* list, int row, const char* name) {
    toolkit::CControlUI* control = list->GetItemAt(row)->FindControlByName(name);
    // A missing control yields a text that matches no expected value, so the check fails readably
    // instead of reading through null.
    return control ? control->GetText() : std::string("<missing>");
  };
  chooser->ShowTab(2);
  std::vector<std::string> families;
  for (int row = 0; row < chooser->CategoryList()->GetCount(); ++row)
    families.push_back(textOf(chooser->CategoryList(), row, "typeCatName"));
  EXPECT_EQ(families, (std::vector<std::string>{"苹果", "华为", "小米", "OPPO", "vivo", "三星", "其他设备"}));
  chooser->ShowTab(0);
  EXPECT_EQ(textOf(chooser->CategoryList(), 0, "typeCatName"), "MP4");
  chooser->ShowCategory(1001);
  EXPECT_EQ(textOf(chooser->ProfileList(), 0, "name"), "原始尺寸");
  // The tab changes first because category 2004 is on this one, while 1001 above is on tab 0.
  chooser->ShowTab(1);
  chooser->ShowCategory(2004);
  EXPECT_EQ(textOf(chooser->ProfileList(), 0, "name"), "无损");
  EXPECT_EQ(textOf(chooser->ProfileList(), 0, "resolution"), "立体声");
  chooser->Close();
  // Lets the closing finish while the fixture's window, which the chooser was built on, still
  // exists.
  toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 2000);
}

}  // namespace
