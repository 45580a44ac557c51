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

TEST(CodePageTest, CodePageNumbers) {
  EXPECT_EQ(platform::CodePageNameForNumber(65001), "UTF-8");
  EXPECT_EQ(platform::CodePageNameForNumber(936), "GBK");
  EXPECT_EQ(platform::CodePageNameForNumber(0), platform::AnsiCodePageName());
  EXPECT_EQ(platform::CodePageNameForNumber(12345), "");
  std::string out;
  EXPECT_FALSE(platform::ConvertCharset("x", "NO-SUCH-CHARSET", "UTF-8", out));
}
