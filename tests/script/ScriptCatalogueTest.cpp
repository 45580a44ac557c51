/*
 * Reads and writes data/script.xml and compares the script list in the shared settings with the
 * text on disk. ReadCatalogue turns the file into that list and WriteCatalogue does the reverse,
 * both working in the dataDirectory that SetUp stores in the settings. The list and the directory
 * are accessed under the settings lock, and the tests release it before calling either function.
 */
#include "script/ScriptCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "app/APPCONFIG.h"
#include "app/Log.h"
#include "tests/net/FeedTestSite.h"
#include "tests/support/TestFolder.h"

namespace {

// Flattens name, description and version, so one entry reads a|A|1; and an empty list gives an
// empty text.
std::string Joined(const app::ScriptList& list) {
  std::string text;
  for (const app::ScriptEntry& e : list) text += e.name + "|" + e.description + "|" + e.version + ";";
  return text;
}

class ScriptCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::DestroySettings();
    // The reader drops an entry whose .txt file is absent, so the names used as good entries need
    // a file here. "gone" has none on purpose.
    for (const char* name : {"a", "b", "c", "all"}) folder_.Write(std::string("data/") + name + ".txt", "-- script");
    std::lock_guard<std::mutex> lock(app::Settings().lock);
    app::Settings().dataDirectory = folder_.File("data/");
  }
  void TearDown() override { app::DestroySettings(); }

  app::ScriptList List() {
    // The list is copied out under the lock, so the comparison afterwards works on its own copy.
    std::lock_guard<std::mutex> lock(app::Settings().lock);
    return app::Settings().scripts;
  }

  testing_support::TestFolder folder_;
};

}  // namespace

TEST_F(ScriptCatalogueTest, Reading) {
  struct Case {
    const char* what;
    std::string text;
    std::string list;
  } cases[] = {
      {"lines in order", "<script name=\"a\" desc=\"A\" ver=\"1\"/>\r\n<script name=\"b\" desc=\"B b\" ver=\"2.0\"/>\r\n",
       "a|A|1;b|B b|2.0;"},
      {"an entry without its file is dropped", "<script name=\"gone\" desc=\"G\" ver=\"1\"/><script name=\"c\" desc=\"C\" ver=\"3\"/>",
       "c|C|3;"},
      {"a line without ver ends the reading; earlier entries stay",
       "<script name=\"a\" desc=\"A\" ver=\"1\"/>\n<script name=\"b\" desc=\"B\"/>\n<script name=\"c\" desc=\"C\" ver=\"3\"/>\n",
       "a|A|1;"},
      {"a line without desc ends the reading too", "<script name=\"a\" ver=\"1\"/><script name=\"b\" desc=\"B\" ver=\"2\"/>",
       ""},
      {"values to the end of the text when a quote is missing", "<script name=\"a\" desc=\"A\" ver=\"7", "a|A|7;"},
      {"nothing", "", ""},
  };
  // Reading replaces the list instead of adding to it: the second case expects c alone although
  // the first left a and b behind.
  for (const Case& c : cases) {
    folder_.Write("data/script.xml", c.text);
    script::ReadCatalogue();
    EXPECT_EQ(Joined(List()), c.list) << c.what;
  }
  std::filesystem::remove(folder_.File("data/script.xml"));
  script::ReadCatalogue();
  EXPECT_TRUE(List().empty());
}

TEST_F(ScriptCatalogueTest, WritingKeepsTheOrderAndLeavesOutValuesWithAQuote) {
  // The log has to be open before the write, because the refused entry is reported there and
  // nowhere in the return value.
  ASSERT_TRUE(app::OpenLog(folder_.File("quarvel.txt")));
  {
    std::lock_guard<std::mutex> lock(app::Settings().lock);
    // A quote inside a value would end the attribute early on reading, so "a" is left out while
    // its neighbours are stored. A line break does no such harm, since a value runs to the next
    // quote.
    app::Settings().scripts = {{"b", "Bee", "2", "", "", ""},
                               {"a", "say \"hi\"", "1", "", "", ""},
                               {"c", "line\nbreak", "3", "", "", ""},
                               {"all", "All", "9", "", "", ""}};
  }
  ASSERT_TRUE(script::WriteCatalogue());
  app::CloseLog();

  EXPECT_EQ(testing_support::TestFolder::Read(folder_.File("data/script.xml")),
            "<script name=\"b\" desc=\"Bee\" ver=\"2\"/>\n"
            "<script name=\"c\" desc=\"line\nbreak\" ver=\"3\"/>\n"
            "<script name=\"all\" desc=\"All\" ver=\"9\"/>\n");
  EXPECT_NE(feed_testing::ReadLogText(folder_.File("quarvel.txt")).find("\"a\" not stored"), std::string::npos);

  // What was written reads back as it was.
  script::ReadCatalogue();
  EXPECT_EQ(Joined(List()), "b|Bee|2;c|line\nbreak|3;all|All|9;");
}

TEST_F(ScriptCatalogueTest, AFolderThatCannotBeWrittenIsReportedAsFalse) {
  {
    std::lock_guard<std::mutex> lock(app::Settings().lock);
    // Neither level of this path exists, and the writer must not create them to make the write
    // succeed.
    app::Settings().dataDirectory = folder_.File("missing/folder/");
    app::Settings().scripts = {{"a", "A", "1", "", "", ""}};
  }
  EXPECT_FALSE(script::WriteCatalogue());
  EXPECT_FALSE(std::filesystem::exists(folder_.File("missing")));
}
