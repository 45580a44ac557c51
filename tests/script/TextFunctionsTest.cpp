/*
 * Runs small Lua scripts against the text, message box, log, file size, image size and clock
 * functions they call through vesk. The checks are Lua statements that run while Load executes the
 * script, so the code page, queued answers and files must be set up before it, and
 * ExpectChecksPassed follows it. Effects outside the script, such as recorded message boxes and
 * written files, are compared in C++ afterwards. The code page decides how bytes group into
 * characters, so the text functions are tested under UTF-8 and again under GBK.
 */
#include "script/TextFunctions.h"

#include <QImage>

#include <filesystem>
#include <fstream>

#include "app/MessageBoxService.h"
#include "platform/CodePage.h"
#include "script/ScriptHost.h"
#include "tests/script/LuaScriptTest.h"

namespace {

using testing_support::LuaScriptTest;

class TextFunctionsTest : public LuaScriptTest {};

TEST_F(TextFunctionsTest, TextFunctionsInTheUtf8CodePage) {
  platform::SetAnsiCodePageForTesting("UTF-8");
  // The expectations tell no result, R(), from a single nil, R(nil). Only the first byte of
  // reversefind's needle counts and positions start at 1: "abcb" with "bz" looks for b and gives
  // 4. startswith tests the beginning alone, so "xab" with "ab" becomes "abxab" although ab occurs
  // later. unescapexml replaces &amp; first, which turns &amp;lt; into &lt; and then into <. The
  // file name filter drops trailing dots before it trims blanks, so "name. " keeps its dot.
  ASSERT_TRUE(Load(R"lua(
check("md5 empty", R(vesk.md5("")), R("D41D8CD98F00B204E9800998ECF8427E"))
check("md5 abc", R(vesk.md5("abc")), R("900150983CD24FB0D6963F7D28E17F72"))
check("md5 number", R(vesk.md5(123)), R("202CB962AC59075B964B07152D234B70"))
check("md5 cut at zero", R(vesk.md5("abc\0def")), R("900150983CD24FB0D6963F7D28E17F72"))
check("md5 none", R(vesk.md5()), R())
check("md5 table", R(vesk.md5({})), R())

check("trim", R(vesk.trim("\t a b \r\n")), R("a b"))
check("trim vertical tab and form feed", R(vesk.trim("\v\fx\v\f")), R("x"))
check("trim blanks only", R(vesk.trim("  \t ")), R(""))
check("trim none", R(vesk.trim()), R(""))
check("trim boolean", R(vesk.trim(true)), R(""))
check("trim number", R(vesk.trim(5)), R("5"))

check("utf8s2ms ascii", R(vesk.utf8s2ms("abc")), R("abc"))
check("utf8s2ms none", R(vesk.utf8s2ms()), R(nil))
check("utf8s2ms table", R(vesk.utf8s2ms({})), R(nil))

check("startswith adds", R(vesk.startswith("abc", "x")), R("xabc"))
check("startswith keeps", R(vesk.startswith("abc", "ab")), R("abc"))
check("startswith later occurrence", R(vesk.startswith("xab", "ab")), R("abxab"))
check("startswith empty prefix", R(vesk.startswith("abc", "")), R("abc"))
check("startswith no prefix", R(vesk.startswith("abc")), R("abc"))
check("startswith no text", R(vesk.startswith(nil, "p")), R("p"))
check("startswith numbers", R(vesk.startswith(23, 1)), R("123"))

check("reversefind", R(vesk.reversefind("a/b/c", "/")), R(4.0))
check("reversefind first byte only", R(vesk.reversefind("abcb", "bz")), R(4.0))
check("reversefind numbers", R(vesk.reversefind(12321, 2)), R(4.0))
check("reversefind missing", R(vesk.reversefind("abc", "/")), R())
check("reversefind empty needle", R(vesk.reversefind("abc", "")), R())
check("reversefind one argument", R(vesk.reversefind("abc")), R())
check("reversefind absent text", R(vesk.reversefind(nil, "a")), R())

check("unescapeunicode simple escapes", R(vesk.unescapeunicode([[\"\/\\\b\f\n\r\t]])), R([["/\bfnrt]]))
check("unescapeunicode other escape", R(vesk.unescapeunicode([[a\qb]])), R([[a\qb]]))
check("unescapeunicode trailing backslash", R(vesk.unescapeunicode("end\\")), R("end\\"))
check("unescapeunicode broken digits", R(vesk.unescapeunicode([[a\u12G4b]])), R("a"))
check("unescapeunicode short at the end", R(vesk.unescapeunicode([[a\u12]])), R("a"))
check("unescapeunicode zero unit", R(vesk.unescapeunicode([[x\u0000y]])), R("xy"))
check("unescapeunicode none", R(vesk.unescapeunicode()), R(""))

check("filter", R(vesk.filterinvalidfilename("a:b*c?.mp4...")), R("abc.mp4"))
check("filter all twelve", R(vesk.filterinvalidfilename("\r\n\t\\/:*?\"<>|x")), R("x"))
check("filter dots only", R(vesk.filterinvalidfilename("...")), R(""))
check("filter dot then blank", R(vesk.filterinvalidfilename("name. ")), R("name."))
check("filter surrounding space", R(vesk.filterinvalidfilename("  x  ")), R("x"))
check("filter none", R(vesk.filterinvalidfilename()), R(""))

check("unescapexml amp first", R(vesk.unescapexml("&amp;lt;x&#x3D;1&gt;")), R("<x=1>"))
check("unescapexml blanks", R(vesk.unescapexml("&nbsp;&copy;&reg;")), R("   "))
check("unescapexml quotes", R(vesk.unescapexml("&quot;&apos;&#039;&#39;")), R("\"'''"))
check("unescapexml numeric", R(vesk.unescapexml("&#47;&#60;&#62;&#38;")), R("/<>&"))
check("unescapexml others stay", R(vesk.unescapexml("&#65;&unknown;&AMP;")), R("&#65;&unknown;&AMP;"))
check("unescapexml none", R(vesk.unescapexml()), R(""))

check("encodeurlgbk plain bytes stay", R(vesk.encodeurlgbk("a b&c=d?e/f%")), R("a b&c=d?e/f%"))
check("encodeurlgbk none", R(vesk.encodeurlgbk()), R(nil))
check("encodeurlutf8 empty", R(vesk.encodeurlutf8("")), R(""))
check("encodeurlutf8 none", R(vesk.encodeurlutf8()), R(nil))
check("encodeurlutf8 utf8 text", R(vesk.encodeurlutf8("\xE4\xB8\xADx")), R("%E4%B8%ADx"))
)lua"));
  ExpectChecksPassed();
}

// The edge cases that depend on double-byte characters, on a GBK system.
TEST_F(TextFunctionsTest, TextFunctionsInTheGbkCodePage) {
  platform::SetAnsiCodePageForTesting("GBK");
  // The character E4 B8 AD in UTF-8 is D6 D0 in GBK, and the checks cross between the two in both
  // directions. A character with no GBK form becomes one question mark, so the four bytes F0 9F 98
  // 80 give a single one. In the bytes 61 5C 95 5C the last 5C is the second half of a character,
  // so reversefind answers 2 and not 4.
  ASSERT_TRUE(Load(R"lua(
check("utf8s2ms", R(vesk.utf8s2ms("\xE4\xB8\xAD")), R("\xD6\xD0"))
check("utf8s2ms invalid byte", R(vesk.utf8s2ms("a\xFFz")), R("a?z"))
check("utf8s2ms missing in GBK", R(vesk.utf8s2ms("\xF0\x9F\x98\x80")), R("?"))

-- 0x95 0x5C is one GBK character whose second byte looks like a backslash.
check("reversefind skips trail bytes", R(vesk.reversefind("a\\\x95\x5C", "\\")), R(2.0))
check("reversefind trail byte only", R(vesk.reversefind("\x95\x5C", "\\")), R())

check("unescapeunicode", R(vesk.unescapeunicode([[\u4e2d]])), R("\xD6\xD0"))
check("unescapeunicode capitals", R(vesk.unescapeunicode([[\u4E2D!]])), R("\xD6\xD0!"))
check("unescapeunicode lone surrogate", R(vesk.unescapeunicode([[\ud800]])), R("?"))
check("unescapeunicode trail byte is no escape", R(vesk.unescapeunicode("\x95\x5Cn")), R("\x95\x5Cn"))

check("filter keeps trail bytes", R(vesk.filterinvalidfilename("\x95\x5C.txt")), R("\x95\x5C.txt"))
check("filter ideographic space", R(vesk.filterinvalidfilename("\xA1\xA1name\xA1\xA1")), R("name"))

check("trim keeps double-byte", R(vesk.trim(" \xD6\xD0 ")), R("\xD6\xD0"))

check("encodeurlgbk", R(vesk.encodeurlgbk("\xD6\xD0 a")), R("%D6%D0 a"))
check("encodeurlutf8", R(vesk.encodeurlutf8("\xD6\xD0")), R("%E4%B8%AD"))
check("encodeurlutf8 two-byte character", R(vesk.encodeurlutf8("\xA1\xE3x")), R("%C2%B0x"))
)lua"));
  ExpectChecksPassed();
}

// The two queued answers serve the first two boxes. After that the result is the style's default
// button: 1 (OK) for style 0, 6 (Yes) for a Yes/No box, and 7 (No) when 0x100 makes the second
// button the default.
TEST_F(TextFunctionsTest, MessageBoxArgumentsAndAnswers) {
  app::HeadlessMessageBoxes().QueueAnswer(app::kIdOk);
  // This answer shows that the queue wins over the default: style 36 gives 7 here, while the
  // fourth call, with the same style and an empty queue, gives 6.
  app::HeadlessMessageBoxes().QueueAnswer(app::kIdNo);
  // Styles are cut to whole numbers of 32 bits: 4.9 becomes 4, a Yes/No box answering 6, and
  // 0x100000001 becomes 1, an OK/Cancel box answering 1.
  ASSERT_TRUE(Load(R"lua(
check("queued OK", R(vesk.msgbox("Hello")), R(1.0))
check("queued No", R(vesk.msgbox("q", 36)), R(7.0))
check("none", R(msgbox()), R(1.0))
check("string style", R(msgbox("q", "36")), R(6.0))
check("caption", R(msgbox("q", "Title")), R(1.0))
check("second default", R(msgbox("q", "T", 0x104)), R(7.0))
check("wrong types", R(msgbox({}, {}, "x")), R(1.0))
check("number text, truncated style", R(msgbox(12, "T", 4.9)), R(6.0))
check("high bits dropped", R(msgbox("q", "T", 0x100000001)), R(1.0))
)lua"));
  ExpectChecksPassed();

  // The default caption is recorded in the ANSI code page, so the UTF-8 literal has to be
  // converted before comparing.
  const std::string notice = platform::Utf8ToAnsi("提示");
  struct Expected {
    std::string text;
    std::string caption;
    uint32_t style;
  };
  // One entry per msgbox call, in script order. A second argument that reads as a number is the
  // style, so "36" leaves the default caption in place, while "Title" becomes the caption with
  // style 0. An absent text or a table is shown as nil.
  const Expected expected[] = {
      {"Hello", notice, 0}, {"q", notice, 36},     {"nil", notice, 0},  {"q", notice, 36},   {"q", "Title", 0},
      {"q", "T", 0x104},    {"nil", notice, 0},    {"12", "T", 4},      {"q", "T", 1},
  };
  const auto calls = app::HeadlessMessageBoxes().Calls();
  // Stops here on a wrong number of calls, because the loop below indexes expected by the position
  // in calls and could run past its end.
  ASSERT_EQ(calls.size(), std::size(expected));
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].text, expected[i].text);
    EXPECT_EQ(calls[i].caption, expected[i].caption);
    EXPECT_EQ(calls[i].style, expected[i].style);
  }
}

TEST_F(TextFunctionsTest, LogWritesBesideTheScript) {
  const std::string other = folder.File("elsewhere.txt");
  // The old content must vanish: the first log call starts the file anew with abc, and the later
  // one, with an empty name and true as third argument, appends d, which leaves abcd.
  folder.Write("scripts/log.txt", "old content");
  // The script is named scripts/job.txt so that relative log names resolve to scripts/. Blanks
  // around a file name are dropped, and a folder that does not exist makes log return false. The
  // absolute path is pasted into a quoted Lua string, so it must hold no quote or backslash.
  ASSERT_TRUE(Load(R"lua(
check("first", R(vesk.log("abc")), R(true))
)lua" "check('append', R(vesk.log('d', '', true)), R(true))\n"
                   "check('relative', R(vesk.log('r', '  sub.txt  ')), R(true))\n"
                   "check('absolute', R(vesk.log(5, '" + other + "')), R(true))\n"
                   "check('missing folder', R(vesk.log('x', 'nofolder/a.txt')), R(false))\n"
                   "check('no text', R(vesk.log(nil, 'nil.txt')), R(true))\n"
                   "function getparam() return vesk.log('from getparam', 'called.txt') end\n",
                   "scripts/job.txt"));
  ExpectChecksPassed();
  EXPECT_EQ(testing_support::TestFolder::Read(folder.File("scripts/log.txt")), "abcd");
  EXPECT_EQ(testing_support::TestFolder::Read(folder.File("scripts/sub.txt")), "r");
  EXPECT_EQ(testing_support::TestFolder::Read(other), "5");
  EXPECT_EQ(testing_support::TestFolder::Read(folder.File("scripts/nil.txt")), "nil");

  // Called by the host later on, the function still writes beside its own script file.
  std::vector<std::string> results;
  ASSERT_TRUE(CallGlobal("getparam", {}, results));
  EXPECT_EQ(results, std::vector<std::string>{"true"});
  EXPECT_EQ(testing_support::TestFolder::Read(folder.File("scripts/called.txt")), "from getparam");
}

// getfilesize returns the low and high 32 bits of the size, both 0 when there is no file to
// measure. getimagesize returns width and height, both -1 when no image can be read.
TEST_F(TextFunctionsTest, FileAndImageSizes) {
  const std::string five = folder.Write("five.bin", "12345");
  const std::string large = folder.File("large.bin");
  { std::ofstream(large, std::ios::binary); }
  // 5 GiB is 5368709120 bytes, that is 1 times 4294967296 plus 1073741824, so the script must see
  // 1073741824 and 1. A size below 4 GiB would leave the high part untested.
  std::filesystem::resize_file(large, 5ull << 30);  // sparse: 5 GiB without the disk space
  const std::string png = folder.File("picture.png");
  const std::string bmp = folder.File("picture.bmp");
  QImage image(640, 480, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(QString::fromStdString(png), "PNG"));
  ASSERT_TRUE(image.scaled(3, 2).save(QString::fromStdString(bmp), "BMP"));
  const std::string text = folder.Write("not-an-image.png", "just text");

  ASSERT_TRUE(Load("check('five', R(vesk.getfilesize('" + five + "')), R(5.0, 0.0))\n"
                   "check('5 GiB', R(vesk.getfilesize('" + large + "')), R(1073741824.0, 1.0))\n"
                   "check('missing', R(vesk.getfilesize('" + folder.File("missing") + "')), R(0.0, 0.0))\n"
                   "check('folder', R(vesk.getfilesize('" + folder.Path() + "')), R(0.0, 0.0))\n"
                   "check('no path', R(vesk.getfilesize()), R(0.0, 0.0))\n"
                   "check('png', R(vesk.getimagesize('" + png + "')), R(640.0, 480.0))\n"
                   "check('bmp', R(vesk.getimagesize('" + bmp + "')), R(3.0, 2.0))\n"
                   "check('text file', R(vesk.getimagesize('" + text + "')), R(-1.0, -1.0))\n"
                   "check('missing image', R(vesk.getimagesize('" + folder.File("missing") + "')), R(-1.0, -1.0))\n"
                   "check('no image path', R(vesk.getimagesize()), R(-1.0, -1.0))\n"));
  ExpectChecksPassed();
}

TEST_F(TextFunctionsTest, ClockAndSleep) {
  // The argument of getcurrenttime chooses the result: none gives seven floats, 1 whole seconds, 2
  // milliseconds, and 3 or -1 nothing at all. The text "2" counts as the number. Two clocks are
  // read one after the other, so the comparison with os.time allows 5 seconds, with the
  // milliseconds divided by 1000 first.
  ASSERT_TRUE(Load(R"lua(
check("sleep 0", R(vesk.sleep(0)), R())
check("sleep text number", R(vesk.sleep("1")), R())
check("sleep nothing", R(vesk.sleep()), R())
check("sleep table", R(vesk.sleep({})), R())

local now = R(vesk.getcurrenttime())
check("seven values", R(now.n), R(7))
for i = 1, now.n do check("float " .. i, R(math.type(now[i])), R("float")) end
local t = os.date("*t")
check("year", R(now[1] == t.year or now[1] == t.year + 1), R(true))
check("weekday range", R(now[7] >= 1 and now[7] <= 7), R(true))

local seconds = vesk.getcurrenttime(1)
check("seconds are whole floats", R(math.type(seconds), seconds == math.floor(seconds)), R("float", true))
check("seconds near os.time", R(math.abs(seconds - os.time()) <= 5), R(true))
local milliseconds = vesk.getcurrenttime("2")
check("milliseconds", R(math.type(milliseconds), math.abs(milliseconds / 1000 - os.time()) <= 5), R("float", true))
check("other mode", R(vesk.getcurrenttime(3)), R())
check("negative mode", R(vesk.getcurrenttime(-1)), R())
)lua"));
  ExpectChecksPassed();
}

}  // namespace
