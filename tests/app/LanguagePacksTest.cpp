/*
 * Tests finding language packs, choosing one and looking up its texts, first with small packs
 * written on the spot and then with the packs in the source tree. ScanLanguages collects the packs
 * of a folder by the name each gives itself, SelectLanguage makes one current, and GetText and
 * TextOr read from that one. This state is shared by the whole process, so the fixture clears it
 * around each test. Texts come back in the current code page, which is why some tests convert
 * before comparing.
 */
#include "app/LanguagePacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <vector>

#include "platform/CodePage.h"
#include "tests/support/TestFolder.h"

namespace {

class LanguagePacksTest : public ::testing::Test {
 protected:
  // Cleared before as well as after, because tests outside this fixture may also have scanned
  // packs.
  void SetUp() override { app::ResetLanguagesForTesting(); }
  void TearDown() override { app::ResetLanguagesForTesting(); }
  testing_support::TestFolder folder;
};

}  // namespace

// The order matters: a scan alone selects nothing, so texts stay empty until SelectLanguage
// succeeds.
TEST_F(LanguagePacksTest, ScanSelectAndLookUp) {
  folder.Write("lang/a.ini", "languageName=English\nproduct_name=Tovanix EN\n");
  folder.Write("lang/b.ini", "languageName=Deutsch\nproduct_name=Tovanix DE\n");
  folder.Write("lang/c.ini", "product_name=nameless\n");
  folder.Write("lang/d.txt", "languageName=NotAPack\n");
  EXPECT_TRUE(app::ScanLanguages(folder.File("lang")));
  EXPECT_TRUE(app::HasLanguages());
  EXPECT_EQ(app::GetText("product_name"), "");
  // The name stands in a .txt file, and only .ini files are taken as packs.
  EXPECT_FALSE(app::SelectLanguage("NotAPack"));
  EXPECT_TRUE(app::SelectLanguage("Deutsch"));
  EXPECT_EQ(app::GetText("product_name"), "Tovanix DE");
  EXPECT_EQ(app::GetText("missing"), "");
  // Unknown name: the current pack stays.
  EXPECT_FALSE(app::SelectLanguage("Klingon"));
  EXPECT_EQ(app::GetText("product_name"), "Tovanix DE");
}

// The file is changed behind the loaded pack, so the old text can only come from memory.
TEST_F(LanguagePacksTest, SelectingTheCurrentLanguageDoesNotReload) {
  const std::string path = folder.Write("lang/a.ini", "languageName=English\nk=old\n");
  // The folder is given with a final slash here and without one in the other tests; both must
  // work.
  ASSERT_TRUE(app::ScanLanguages(folder.File("lang/")));
  ASSERT_TRUE(app::SelectLanguage("English"));
  folder.Write("lang/a.ini", "languageName=English\nk=new\n");
  EXPECT_TRUE(app::SelectLanguage("English"));
  EXPECT_EQ(app::GetText("k"), "old");
  (void)path;
}

// Both packs claim the name English. Folder listings have no guaranteed order, so the result
// relies on the files being taken by name, 1.ini before 2.ini.
TEST_F(LanguagePacksTest, LaterFileWithSameNameWins) {
  folder.Write("lang/1.ini", "languageName=English\nk=one\n");
  folder.Write("lang/2.ini", "languageName=English\nk=two\n");
  ASSERT_TRUE(app::ScanLanguages(folder.File("lang")));
  ASSERT_TRUE(app::SelectLanguage("English"));
  EXPECT_EQ(app::GetText("k"), "two");
}

// A missing folder and a two-letter path are both refused, and later calls then fail quietly:
// selecting gives false and a lookup gives an empty text.
TEST_F(LanguagePacksTest, NoFolderOrShortPath) {
  EXPECT_FALSE(app::ScanLanguages(folder.File("nolang")));
  EXPECT_FALSE(app::ScanLanguages("ab"));
  EXPECT_FALSE(app::HasLanguages());
  EXPECT_FALSE(app::SelectLanguage("English"));
  EXPECT_EQ(app::GetText("product_name"), "");
}

TEST_F(LanguagePacksTest, DefaultLanguageNameFollowsTheLocale) {
  // These two outrank LANG and would hide the values set in the loop.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  struct Case {
    const char* lang;
    std::string name;
  } cases[] = {{"zh_TW.UTF-8", "繁體中文"}, {"zh_CN.UTF-8", "简体中文"}, {"en_GB.UTF-8", "English"}};
  // For Chinese the region decides between the traditional and the simplified name; en_GB shows
  // that English does not depend on the region.
  for (const Case& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(app::DefaultLanguageName(), c.name);
  }
}

// A pack that starts with the UTF-8 mark is UTF-8 whatever the code page, and its texts
// come in the code page; a pack without it is in the code page already.
TEST_F(LanguagePacksTest, PacksMarkedAsUtf8AreReadUnderAGbkCodePage) {
  platform::SetAnsiCodePageForTesting("GBK");
  folder.Write("lang/marked.ini", "\xEF\xBB\xBFlanguageName=\xE7\xAE\x80\xE4\xBD\x93\nk=\xE4\xB8\xAD\n");  // 简体, 中
  folder.Write("lang/plain.ini", "languageName=GBK pack\nk=\xD6\xD0\n");                                       // 中 in GBK
  ASSERT_TRUE(app::ScanLanguages(folder.File("lang")));
  // Names are matched in the code page, so the marked pack is found by the GBK bytes although its
  // file holds UTF-8.
  EXPECT_TRUE(app::SelectLanguage("\xBC\xF2\xCC\xE5"));  // 简体 in GBK
  // Converted from E4 B8 AD in the file to D6 D0.
  EXPECT_EQ(app::GetText("k"), "\xD6\xD0");
  EXPECT_TRUE(app::SelectLanguage("GBK pack"));
  // The bytes were already D6 D0 in this file and must pass unchanged; converting them a second
  // time would spoil them.
  EXPECT_EQ(app::GetText("k"), "\xD6\xD0");

  // The shipped packs carry the mark, so each is found by its name in the code page.
  ASSERT_TRUE(app::ScanLanguages(testing_support::SourceRoot() + "lang"));
  for (const std::string name : {"简体中文", "繁體中文", "English"}) {
    SCOPED_TRACE(name);
    // The literal is UTF-8, so it is converted for the lookup and the text found is converted back
    // for the comparison.
    ASSERT_TRUE(app::SelectLanguage(platform::Utf8ToAnsi(name)));
    EXPECT_EQ(platform::AnsiToUtf8(app::GetText("languageName")), name);
    EXPECT_FALSE(app::GetText("product_name").empty());
  }
  platform::SetAnsiCodePageForTesting("");
}

// No code page is forced here, so the UTF-8 names are passed to SelectLanguage as they are.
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

// The built-in text is given in UTF-8 and converted to the code page; a text from the pack is
// returned as it is. An empty entry counts as missing, so a pack cannot blank out a text this way.
TEST_F(LanguagePacksTest, TextOrTakesThePacksTextElseTheBuiltInOne) {
  EXPECT_EQ(app::TextOr("greeting", "你好"), platform::Utf8ToAnsi("你好"));  // no pack at all
  folder.Write("lang/a.ini", "languageName=English\ngreeting=Hello\nempty=\n");
  ASSERT_TRUE(app::ScanLanguages(folder.File("lang")));
  ASSERT_TRUE(app::SelectLanguage("English"));
  EXPECT_EQ(app::TextOr("greeting", "你好"), "Hello");
  EXPECT_EQ(app::TextOr("missing", "你好"), platform::Utf8ToAnsi("你好"));
  EXPECT_EQ(app::TextOr("empty", "你好"), platform::Utf8ToAnsi("你好"));
}

// %1 takes the first value, and the text is read once from left to right. With the values "%2" and
// "b", "%1 and %2" gives "%2 and b", because the inserted %2 is not looked at again. A number
// without a value stays as written.
TEST(FillInTest, NumberedPlacesAreFilledOnceAndEverythingElseStays) {
  struct Case {
    const char* text;
    std::vector<std::string> values;
    const char* filled;
  } cases[] = {
      {"%1 of %2", {"3", "7"}, "3 of 7"},
      {"%2 before %1", {"a", "b"}, "b before a"},
      {"%1%1", {"x"}, "xx"},
      {"%1 and %2", {"%2", "b"}, "%2 and b"},   // a value is never read again
      {"%s %d %3 100%", {"a"}, "%s %d %3 100%"},  // no printf, unknown places stay
      {"%0 %", {"a"}, "%0 %"},
      {"", {"a"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(app::FillIn(c.text, c.values), c.filled) << c.text;
}

// A translation that lost or gained a numbered place would drop a value or show a bare %n, so each
// pack is compared with the simplified Chinese one.
TEST_F(LanguagePacksTest, ShippedPacksCarryEveryEngineTextWithTheSamePlaces) {
  const char* const keys[] = {"core_batch_wait",         "core_batch_done",      "core_batch_done_counts",
                              "core_batch_stopped",      "core_outdated",        "core_files_found",
                              "core_update_question",    "core_update_latest",   "core_scripts_up_to_date",
                              "core_script_error",       "core_message_caption", "core_log_cleared"};
  // Returns the place digits in sorted order, so translations may reorder them but not change how
  // often each occurs: "%2 before %1" gives "12" and "%1%1" gives "11".
  auto places = [](const std::string& text) {
    std::string found;
    // Written as at + 1 < size because size() - 1 would wrap around for an empty text.
    for (size_t at = 0; at + 1 < text.size(); ++at) {
      if (text[at] == '%' && text[at + 1] >= '1' && text[at + 1] <= '9') found += text[at + 1];
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  ASSERT_TRUE(app::ScanLanguages(testing_support::SourceRoot() + "lang"));
  ASSERT_TRUE(app::SelectLanguage("简体中文"));
  std::vector<std::string> chinesePlaces;
  // The reference must be collected before the loop below, since GetText reads only the currently
  // selected pack.
  for (const char* key : keys) chinesePlaces.push_back(places(app::GetText(key)));
  for (const std::string name : {"简体中文", "繁體中文", "English"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(app::SelectLanguage(name));
    for (size_t i = 0; i < std::size(keys); ++i) {
      const std::string text = app::GetText(keys[i]);
      EXPECT_FALSE(text.empty()) << keys[i];
      EXPECT_EQ(places(text), chinesePlaces[i]) << keys[i];
      if (name != "English") continue;
      const std::u16string wide = platform::Utf8ToUtf16(text);
      // Finds texts left untranslated in the English pack: Chinese characters such as 中 (0x4e2d)
      // fall inside this range.
      EXPECT_TRUE(std::none_of(wide.begin(), wide.end(), [](char16_t c) { return c >= 0x3000 && c <= 0x9fff; }))
          << keys[i];
    }
  }
}
