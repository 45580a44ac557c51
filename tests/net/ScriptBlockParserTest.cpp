/*
 * Runs net::ParseScriptBlock on hand-written script blocks and compares what it leaves in the
 * caller's record: the folder, the extension, both roots and the list of entries. A test that
 * needs to tell a value read from the block from one left alone fills the record first. Entries()
 * turns the list into one string, so a single comparison covers the count, the order and the
 * fields. Two tests also open a log in a temporary folder and read it back after CloseLog(), since
 * a rejected value shows up both in the record and as a log line.
 */
#include "net/ScriptBlockParser.h"

#include <gtest/gtest.h>

#include "app/Log.h"
#include "tests/net/FeedTestSite.h"
#include "tests/support/TestFolder.h"

namespace {

// Each entry ends with ";" and its fields are split by "|", for example
// "x|d|1|x.txt|R/x.txt|S/x.txt;". An empty list gives an empty string, which is what the case
// without a script element expects.
std::string Entries(const app::UpdateFeedRecord& record) {
  std::string text;
  for (const app::ScriptEntry& e : record.serverScripts) {
    text += e.name + "|" + e.description + "|" + e.version + "|" + e.fileName + "|" + e.firstAddress + "|" +
            e.secondAddress + ";";
  }
  return text;
}

}  // namespace

// The cases pin down that attributes are found by searching forward, not by splitting the block
// into elements. In the fifth case "a" has no desc or ver, so the search runs on into the next
// element and takes "B" and "2" from there; reading continues behind them, "b" gets no entry of
// its own, and "c" comes next.
TEST(ScriptBlockParserTest, ListAttributesAndElements) {
  struct Case {
    const char* what;
    std::string block;
    std::string path, ext, root, root2, entries;
  } cases[] = {
      {"everything named",
       R"(<scripts path=" data/ " ext=" .lua " root=" http://a/s/ " root2="http://b/s/">)"
       R"(<script name="x" desc="X one" ver="1.10"/><script name=" y" desc="Y" ver="2"/>)",
       "data/", ".lua", "http://a/s/", "http://b/s/",
       "x|X one|1.10|x.lua|http://a/s/x.lua|http://b/s/x.lua; y|Y|2| y.lua|http://a/s/ y.lua|http://b/s/ y.lua;"},
      {"no path, no ext: defaults; roots searched from the start",
       R"(<scripts root="R/" root2="S/"><script name="x" desc="d" ver="1"/>)", "./", ".txt", "R/", "S/",
       "x|d|1|x.txt|R/x.txt|S/x.txt;"},
      {"a folder without its separator gets one", R"(<scripts path="data"><script name="x" desc="d" ver="1"/>)",
       "data/", ".txt", "old/", "old2/", "x|d|1|x.txt|old/x.txt|old2/x.txt;"},
      {"missing desc is the name", R"(<scripts root="R/" root2="S/"><script name="x" ver="3"/>)", "./", ".txt",
       "R/", "S/", "x|x|3|x.txt|R/x.txt|S/x.txt;"},
      {"missing desc and ver come from what follows; the next element is used up",
       R"(<scripts root="R/" root2="S/"><script name="a"/><script name="b" desc="B" ver="2"/><script name="c" desc="C" ver="3"/>)",
       "./", ".txt", "R/", "S/", "a|B|2|a.txt|R/a.txt|S/a.txt;c|C|3|c.txt|R/c.txt|S/c.txt;"},
      {"a missing ver with none later ends the reading",
       R"(<scripts root="R/" root2="S/"><script name="a" desc="A" ver="1"/><script name="b" desc="B"/>)", "./",
       ".txt", "R/", "S/", "a|A|1|a.txt|R/a.txt|S/a.txt;"},
      {"root before ext is not seen (searched from ext on); root2 from where root's search began",
       R"(<scripts root="early/" ext=".txt" root2="S/"><script name="a" desc="A" ver="1"/>)", "./", ".txt",
       "old/", "S/", "a|A|1|a.txt|old/a.txt|S/a.txt;"},
      {"empty ext: the file name is the name", R"(<scripts ext="" root="R/"><script name="a" desc="A" ver="1"/>)",
       "./", "", "R/", "old2/", "a|A|1|a|R/a|old2/a;"},
      {"no script element", R"(<scripts path="p/" root="R/">)", "p/", ".txt", "R/", "old2/", ""},
  };
  for (const Case& c : cases) {
    app::UpdateFeedRecord record;
    // A block without root or root2 keeps these earlier values, so "old/x.txt" in an expected
    // entry means the root was not read. A missing path or ext behaves differently: it becomes
    // "./" or ".txt".
    record.scriptRoot = "old/";
    record.scriptSecondRoot = "old2/";
    net::ParseScriptBlock(c.block, record);
    // Names are not trimmed: the first case's " y" keeps its blank.
    const std::string& expected = c.entries;
    EXPECT_EQ(record.scriptPath, c.path) << c.what;
    EXPECT_EQ(record.scriptExtension, c.ext) << c.what;
    EXPECT_EQ(record.scriptRoot, c.root) << c.what;
    EXPECT_EQ(record.scriptSecondRoot, c.root2) << c.what;
    EXPECT_EQ(Entries(record), expected) << c.what;
  }
}

TEST(ScriptBlockParserTest, FoldersOutsideTheProgramFolderFallBackToTheDefault) {
  testing_support::TestFolder folder;
  ASSERT_TRUE(app::OpenLog(folder.File("quarvel.txt")));
  // The path is judged part by part. "data/../../x" goes down one folder and up two, so it leaves;
  // "a/.." ends at the program folder itself and also gives "./". "..data/" passes because the
  // part is a longer name than "..", and an empty path stays empty without gaining a separator.
  struct Case {
    std::string path, expected;
  } cases[] = {
      {"/etc/", "./"},        {"../x", "./"},   {"data/../../x", "./"}, {"a/..", "./"}, {"..", "./"},
      {"data/sub", "data/sub/"}, {"d", "d/"},   {".", "./"},            {"", ""},       {"..data/", "..data/"},
  };
  for (const Case& c : cases) {
    app::UpdateFeedRecord record;
    net::ParseScriptBlock("<scripts path=\"" + c.path + "\">", record);
    EXPECT_EQ(record.scriptPath, c.expected) << c.path;
  }
  app::CloseLog();
  const std::string log = feed_testing::ReadLogText(folder.File("quarvel.txt"));
  EXPECT_NE(log.find("script folder \"/etc/\" leaves the program folder"), std::string::npos) << log;
  EXPECT_NE(log.find("script folder \"data/../../x\" leaves the program folder"), std::string::npos);
}

TEST(ScriptBlockParserTest, NamesThatAreNotPlainFileNamesAreSkippedWithALogLine) {
  testing_support::TestFolder folder;
  ASSERT_TRUE(app::OpenLog(folder.File("quarvel.txt")));
  app::UpdateFeedRecord record;
  // Six elements go in and one comes out. The raw strings are broken around "\n" so that the fifth
  // name holds a real line break, while the backslash in "a\b" is a literal one, rejected just
  // like the slash.
  net::ParseScriptBlock(R"(<scripts root="R/"><script name="../evil" desc="d" ver="1"/>)"
                        R"(<script name="a/b" desc="d" ver="1"/><script name="a\b" desc="d" ver="1"/>)"
                        R"(<script name="" desc="d" ver="1"/><script name="new)"
                        "\n"
                        R"(line" desc="d" ver="1"/><script name="good.v2" desc="d" ver="1"/>)",
                        record);
  // A dot inside a name is accepted and the extension is still added. Neither the block nor the
  // record gives a second root, so the second address is the bare file name.
  EXPECT_EQ(Entries(record), "good.v2|d|1|good.v2.txt|R/good.v2.txt|good.v2.txt;");

  // An extension that would climb out of the folder is replaced as well.
  app::UpdateFeedRecord climbing;
  net::ParseScriptBlock(R"(<scripts ext="/../../x"><script name="a" desc="d" ver="1"/>)", climbing);
  EXPECT_EQ(climbing.scriptExtension, ".txt");
  // at(0) throws on an empty list, so a dropped entry fails the test instead of reading past the
  // end.
  EXPECT_EQ(climbing.serverScripts.at(0).fileName, "a.txt");

  app::CloseLog();
  const std::string log = feed_testing::ReadLogText(folder.File("quarvel.txt"));
  EXPECT_NE(log.find("script \"../evil\" skipped"), std::string::npos) << log;
  EXPECT_NE(log.find("script \"a/b\" skipped"), std::string::npos);
  EXPECT_NE(log.find("script extension \"/../../x\""), std::string::npos);
  // A feed value cannot start a log line of its own.
  EXPECT_NE(log.find("script \"new?line\" skipped"), std::string::npos);
}
