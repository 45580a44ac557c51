#include "app/LanguagePacks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/TestFolder.h"

namespace {

class LanguagePacksTest : public ::testing::Test {
 protected:
  void SetUp() override { app::ResetLanguagesForTesting(); }
  void TearDown() override { app::ResetLanguagesForTesting(); }
  testing_support::TestFolder folder;
};

}  // namespace

TEST_F(LanguagePacksTest, ScanSelectAndLookUp) {
  folder.Write("lang/a.ini", "languageName=English\nproduct_name=Tovanix EN\n");
  folder.Write("lang/b.ini", "languageName=Deutsch\nproduct_name=Tovanix DE\n");
  folder.Write("lang/c.ini", "product_name=nameless\n");
  folder.Write("lang/d.txt", "languageName=NotAPack\n");
  EXPECT_TRUE(app::ScanLanguages(folder.File("lang")));
  EXPECT_TRUE(app::HasLanguages());
  EXPECT_EQ(app::GetText("product_name"), "");
  EXPECT_FALSE(app::SelectLanguage("NotAPack"));
  EXPECT_TRUE(app::SelectLanguage("Deutsch"));
  EXPECT_EQ(app::GetText("product_name"), "Tovanix DE");
  EXPECT_EQ(app::GetText("missing"), "");
  // Unknown name: the current pack stays.
  EXPECT_FALSE(app::SelectLanguage("Klingon"));
  EXPECT_EQ(app::GetText("product_name"), "Tovanix DE");
}

TEST_F(LanguagePacksTest, SelectingTheCurrentLanguageDoesNotReload) {
  const std::string path = folder.Write("lang/a.ini", "languageName=English\nk=old\n");
  ASSERT_TRUE(app::ScanLanguages(folder.File("lang/")));
  ASSERT_TRUE(app::SelectLanguage("English"));
  folder.Write("lang/a.ini", "languageName=English\nk=new\n");
  EXPECT_TRUE(app::SelectLanguage("English"));
  EXPECT_EQ(app::GetText("k"), "old");
  (void)path;
}

TEST_F(LanguagePacksTest, LaterFileWithSameNameWins) {
  folder.Write("lang/1.ini", "languageName=English\nk=one\n");
  folder.Write("lang/2.ini", "languageName=English\nk=two\n");
  ASSERT_TRUE(app::ScanLanguages(folder.File("lang")));
  ASSERT_TRUE(app::SelectLanguage("English"));
  EXPECT_EQ(app::GetText("k"), "two");
}

TEST_F(LanguagePacksTest, NoFolderOrShortPath) {
  EXPECT_FALSE(app::ScanLanguages(folder.File("nolang")));
  EXPECT_FALSE(app::ScanLanguages("ab"));
  EXPECT_FALSE(app::HasLanguages());
  EXPECT_FALSE(app::SelectLanguage("English"));
  EXPECT_EQ(app::GetText("product_name"), "");
}

TEST_F(LanguagePacksTest, DefaultLanguageNameFollowsTheLocale) {
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  struct Case {
    const char* lang;
    std::string name;
  } cases[] = {{"zh_TW.UTF-8", "繁體中文"}, {"zh_CN.UTF-8", "简体中文"}, {"en_GB.UTF-8", "English"}};
  for (const Case& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(app::DefaultLanguageName(), c.name);
  }
}

TEST_F(LanguagePacksTest, ShippedPacksNameThemselvesAndFillTheKnownKeys) {
  ASSERT_TRUE(app::ScanLanguages(testing_support::SourceRoot() + "lang"));
  for (const std::string name : {"简体中文", "繁體中文", "English"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(app::SelectLanguage(name));
    for (const char* key : {"product_name", "menu_setting", "menu_topmost", "menu_checkupdate", "menu_home",
                            "menu_mailme", "menu_exit", "script_load_ok", "btnStart", "btnStart_tip"}) {
      EXPECT_FALSE(app::GetText(key).empty()) << key;
    }
  }
}
