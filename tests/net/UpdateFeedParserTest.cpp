/*
 * Checks how feed text becomes an update record, first with ReadUpdateFeed() on strings and then
 * with ParseUpdateFeed() on documents fetched from a loopback site. The reader changes a record in
 * place and leaves the fields of absent tags alone, so the tag tests begin with a record full of
 * "old-" values. Fields() prints such a record as one line, which makes an unwanted change to a
 * neighbouring field fail as clearly as a wrong value.
 */
#include "net/UpdateFeedParser.h"

#include <gtest/gtest.h>

#include "tests/net/FeedTestSite.h"

namespace {

// The fallback flag starts at 1 so that a planb of 0 is visible as a change. Each case takes a new
// copy, so nothing read by one case reaches the next.
app::UpdateFeedRecord Prefilled() {
  app::UpdateFeedRecord record;
  record.version = "old-version";
  record.downloadAddress = "old-down";
  record.helpAddress = "old-help";
  record.homeAddress = "old-home";
  record.forumAddress = "old-forum";
  record.news = "old-news";
  record.announcementAddress = "old-ad";
  record.mailAddress = "old-mail";
  record.useFallback = 1;
  record.scriptPath = "old-path/";
  record.scriptExtension = ".old";
  record.scriptRoot = "old-root/";
  return record;
}

// The scripts appear as a count; their contents are compared in the script block tests.
std::string Fields(const app::UpdateFeedRecord& r) {
  return "version=" + r.version + " down=" + r.downloadAddress + " help=" + r.helpAddress + " home=" +
         r.homeAddress + " forum=" + r.forumAddress + " news=" + r.news + " ad=" + r.announcementAddress +
         " mail=" + r.mailAddress + " planb=" + std::to_string(r.useFallback) + " path=" + r.scriptPath +
         " ext=" + r.scriptExtension + " root=" + r.scriptRoot + " scripts=" + std::to_string(r.serverScripts.size());
}

}  // namespace

// Tags are found by plain text search, not by nesting. In the third case the news ends at the "</"
// of "</ad>", which gives "line one\n<ad>x", and the search for the ad tag starts again at the top
// and still finds "x". The bbs value fills both the home and the forum address, as the first case
// shows.
TEST(UpdateFeedParserTest, TagRules) {
  struct Case {
    const char* what;
    std::string document;
    std::string fields;
  } cases[] = {
      {"every tag",
       "<xml><planb>0</planb><version>2021</version><downurl>http://d/x.rar</downurl><help>H</help>"
       "<bbs>B</bbs><news>N</news><ad>A</ad><mailme>M</mailme>"
       "<scripts path=\"p\" root=\"R/\"><script name=\"s\" desc=\"S\" ver=\"1\"/></scripts></xml>",
       "version=2021 down=http://d/x.rar help=H home=B forum=B news=N ad=A mail=M planb=0 path=p/ ext=.txt "
       "root=R/ scripts=1"},
      {"only a present tag overwrites", "<version>2020</version>",
       "version=2020 down=old-down help=old-help home=old-home forum=old-forum news=old-news ad=old-ad "
       "mail=old-mail planb=1 path=old-path/ ext=.old root=old-root/ scripts=0"},
      {"a value ends at the next \"</\" whatever it closes; later tags still count from the start",
       "<news>line one\n<ad>x</ad></news>",
       "version=old-version down=old-down help=old-help home=old-home forum=old-forum news=line one\n<ad>x "
       "ad=x mail=old-mail planb=1 path=old-path/ ext=.old root=old-root/ scripts=0"},
      {"a tag without an end is ignored; the first occurrence counts",
       "<mailme>m1</mailme><mailme>m2</mailme><version>2021",
       "version=old-version down=old-down help=old-help home=old-home forum=old-forum news=old-news "
       "ad=old-ad mail=m1 planb=1 path=old-path/ ext=.old root=old-root/ scripts=0"},
      {"scripts without its end marker leaves the script fields", "<scripts path=\"new\"><script name=\"a\" ver=\"1\"/>",
       "version=old-version down=old-down help=old-help home=old-home forum=old-forum news=old-news "
       "ad=old-ad mail=old-mail planb=1 path=old-path/ ext=.old root=old-root/ scripts=0"},
      {"empty values are values", "<news></news><version></version>",
       "version= down=old-down help=old-help home=old-home forum=old-forum news= ad=old-ad mail=old-mail "
       "planb=1 path=old-path/ ext=.old root=old-root/ scripts=0"},
  };
  for (const Case& c : cases) {
    app::UpdateFeedRecord record = Prefilled();
    net::ReadUpdateFeed(c.document, record);
    EXPECT_EQ(Fields(record), c.fields) << c.what;
  }
}

TEST(UpdateFeedParserTest, PlanbIsADecimalNumberEndingAtTheNextTag) {
  // Leading blanks and a sign are accepted and reading stops at the first character that is no
  // digit: "7x" is read as 7 and "abc" as 0. Any number other than zero is stored as 1, including
  // -2 and one far too large for the type.
  struct Case {
    std::string value;
    int32_t flag;
  } cases[] = {{"1</planb>", 1},  {" \t-2</planb>", 1}, {"+0</planb>", 0}, {"abc</planb>", 0},
               {"7x<", 1},        {"0<br>", 0},         {"99999999999999999999999</planb>", 1}, {"", 0}};
  for (const Case& c : cases) {
    app::UpdateFeedRecord record;
    // 5 is neither of the two values the reader stores, so finding it afterwards proves the tag
    // was ignored.
    record.useFallback = 5;
    // No end tag is added here; each value brings its own ending, or none, as the last case does.
    net::ReadUpdateFeed("<planb>" + c.value, record);
    // Without any "<" after it the tag is ignored and the earlier value stays.
    const int32_t expected = c.value.find('<') == std::string::npos ? 5 : c.flag;
    EXPECT_EQ(record.useFallback, expected) << c.value;
  }
}

TEST(UpdateFeedParserTest, FetchingEmptiesTheServerScriptsAndNeedsANonEmptyDocument) {
  feed_testing::FeedTestSite site;
  site.Put("/feed.xml", "<version>2020</version>");
  site.Put("/empty.xml", "");

  app::UpdateFeedRecord record;
  // This entry is there to be removed: the fetched feed has no scripts, so an empty list
  // afterwards can only come from the clearing.
  record.serverScripts.push_back({"stale", "", "1", "", "", ""});
  EXPECT_EQ(net::ParseUpdateFeed(site.Url("/feed.xml"), record), 1);
  EXPECT_EQ(record.version, "2020");
  EXPECT_TRUE(record.serverScripts.empty());

  // Added again to show that the list is emptied even when the fetch yields nothing and 0 is
  // returned.
  record.serverScripts.push_back({"stale", "", "1", "", "", ""});
  EXPECT_EQ(net::ParseUpdateFeed(site.Url("/empty.xml"), record), 0);
  EXPECT_TRUE(record.serverScripts.empty());
  EXPECT_EQ(net::ParseUpdateFeed(site.Url("/missing.xml"), record), 0);
  // Neither the empty nor the missing document touched the version, so a failed fetch loses the
  // scripts but keeps the other values read earlier.
  EXPECT_EQ(record.version, "2020");
}
