#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

class GbkCodePage : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetAnsiCodePageForTesting("GBK"); }
  void TearDown() override { platform::SetAnsiCodePageForTesting(""); }
};

}  // namespace

TEST_F(GbkCodePage, ConvertsBetweenAnsiUtf8AndUtf16) {
  const std::string gbk = "\xD6\xD0\xCE\xC4";  // 中文 in GBK
  EXPECT_EQ(platform::AnsiToUtf8(gbk), "中文");
  EXPECT_EQ(platform::Utf8ToAnsi("中文"), gbk);
  EXPECT_EQ(platform::AnsiToUtf16(gbk), u"中文");
  EXPECT_EQ(platform::Utf16ToAnsi(u"中文"), gbk);
}

TEST_F(GbkCodePage, UnconvertibleCharactersBecomeQuestionMarks) {
  // Thai and an emoji have no GBK form; the text around them survives.
  EXPECT_EQ(platform::Utf8ToAnsi("a\xE0\xB8\x81" "b"), "a?b");
  EXPECT_EQ(platform::Utf16ToAnsi(u"x\U0001F600y"), "x?y");
  // A truncated GBK double-byte character at the end.
  EXPECT_EQ(platform::AnsiToUtf8("ok\xD6"), "ok?");
}

TEST(CodePageTest, Utf8LocaleRoundTripsAndRepairsBrokenInput) {
  platform::SetAnsiCodePageForTesting("UTF-8");
  EXPECT_EQ(platform::AnsiToUtf16("héllo"), u"héllo");
  EXPECT_EQ(platform::Utf16ToUtf8(u"日志"), "日志");
  EXPECT_EQ(platform::Utf8ToUtf16("bad\xFF" "end"), u"bad?end");
  platform::SetAnsiCodePageForTesting("");
}

// Broken UTF-8 in every direction and under every code page: each bad sequence is one "?"
// and the bytes after it are kept, even under a UTF-8 code page, where nothing needs
// converting and the input could have been passed through as it came.
TEST(CodePageTest, BrokenUtf8BecomesOneQuestionMarkPerBadSequenceAndLosesNothingElse) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string repaired;
  } cases[] = {
      {"lead byte before ASCII", "caf\xE9.mp4", "caf?.mp4"},
      {"bytes that never start a character", "a\xFF\xFE" "b", "a??b"},
      {"stray continuation byte", "\x80x", "?x"},
      {"three-byte character cut after two", "\xE4\xB8" "a", "?a"},
      {"cut at the end", "end\xE4\xB8", "end?"},
      {"four-byte lead before a whole character", "\xF0\xE4\xB8\xAD", "?\xE4\xB8\xAD"},
      {"whole text", "ok \xE4\xB8\xAD", "ok \xE4\xB8\xAD"},
  };
  for (const char* codePage : {"UTF-8", "GBK"}) {
    platform::SetAnsiCodePageForTesting(codePage);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(codePage) + ": " + c.name);
      EXPECT_EQ(platform::Utf16ToUtf8(platform::Utf8ToUtf16(c.utf8)), c.repaired);
      EXPECT_EQ(platform::AnsiToUtf8(platform::Utf8ToAnsi(c.utf8)), c.repaired);
      if (std::string(codePage) == "UTF-8") {
        EXPECT_EQ(platform::Utf8ToAnsi(c.utf8), c.repaired);
        EXPECT_EQ(platform::AnsiToUtf8(c.utf8), c.repaired);
        EXPECT_EQ(platform::Utf16ToUtf8(platform::AnsiToUtf16(c.utf8)), c.repaired);
      }
    }
  }
  platform::SetAnsiCodePageForTesting("");
}

TEST(CodePageTest, CodePageNumbers) {
  EXPECT_EQ(platform::CodePageNameForNumber(65001), "UTF-8");
  EXPECT_EQ(platform::CodePageNameForNumber(936), "GBK");
  EXPECT_EQ(platform::CodePageNameForNumber(0), platform::AnsiCodePageName());
  EXPECT_EQ(platform::CodePageNameForNumber(12345), "");
  std::string out;
  EXPECT_FALSE(platform::ConvertCharset("x", "NO-SUCH-CHARSET", "UTF-8", out));
}
