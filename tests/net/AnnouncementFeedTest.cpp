/*
 * Checks how the announcements document is cut into title and address pairs, and what
 * AnnouncementFeed then does with them. The reading cases call the parser directly. The fixture
 * cases publish a feed record with the document's address, serve the document from a loopback
 * site, and compare the shared list and the messages recorded. A RecordingTarget registers itself
 * as the main message target when constructed, so the point where a test declares one decides from
 * when there is a window.
 */
#include "net/AnnouncementFeed.h"

#include <gtest/gtest.h>

#include "app/Messages.h"
#include "tests/net/FeedTestSite.h"

namespace {

// Flattens a list to one string, such as "A@u1;" for one entry, so a single comparison covers
// count, order and both fields.
std::string Joined(const std::vector<app::Announcement>& list) {
  std::string text;
  for (const app::Announcement& a : list) text += a.title + "@" + a.address + ";";
  return text;
}

const char* const kThreeBlocks =
    "<ads><ad><name>First|tip one</name><url>http://x/1</url></ad>\n"
    "<ad><name>Second</name><url>http://x/2</url></ad>\n"
    "<ad><name>Third</name><url>http://x/3</url></ad></ads>";

class AnnouncementFeedTest : public ::testing::Test {
 protected:
  void SetUp() override { app::DestroyIdentity(); }
  void TearDown() override { app::DestroyIdentity(); }

  // Changes only the address in a copy of the current record and publishes that, so the other
  // fields keep their values.
  void PointFeedAt(const std::string& address) {
    app::UpdateFeedRecord record = app::Identity().FeedSnapshot();
    record.announcementAddress = address;
    app::Identity().PublishFeed(record);
  }
  // Returns a copy taken under the lock, so the checks can read it without holding listLock.
  std::vector<app::Announcement> List() {
    std::lock_guard<std::mutex> lock(app::Identity().listLock);
    return app::Identity().announcements;
  }

  testing_support::TestFolder folder_;
  feed_testing::FeedTestSite site_;
};

}  // namespace

TEST(AnnouncementReadingTest, Blocks) {
  struct Case {
    const char* what;
    std::string document;
    std::string list;
  } cases[] = {
      {"three blocks, the title keeps its tooltip part", kThreeBlocks,
       "First|tip one@http://x/1;Second@http://x/2;Third@http://x/3;"},
      {"a url after its </ad> ends the reading; earlier blocks stay",
       "<ad><name>A</name><url>u1</url></ad><ad><name>B</name></ad><url>u2</url><ad><name>C</name><url>u3</url></ad>",
       "A@u1;"},
      {"a block without a name ends the reading", "<ad><url>u</url></ad><ad><name>B</name><url>v</url></ad>", ""},
      {"no </ad> at all", "<ad><name>A</name><url>u</url>", ""},
      {"text around and between blocks is ignored", "x<ad>y<name>A</name>z<url>u</url>w</ad>v", "A@u;"},
      {"nothing", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Joined(net::ReadAnnouncements(c.document)), c.list) << c.what;
}

TEST_F(AnnouncementFeedTest, ThreeEntriesSetTheRotationTimerAndShowTheFirst) {
  feed_testing::RecordingTarget window;
  site_.Put("/ad.xml", kThreeBlocks);
  PointFeedAt(site_.Url("/ad.xml"));
  net::AnnouncementFeed();

  EXPECT_EQ(List().size(), 3u);
  const auto entries = window.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].message, app::kMsgSetTimer);
  // The timer message carries plain numbers and is posted; the announcement carries pointers to
  // texts and is sent, and the recorder copies them during the call.
  EXPECT_FALSE(entries[0].sent);
  EXPECT_EQ(entries[0].wParam, app::kAnnouncementTimerId);
  EXPECT_EQ(entries[0].lParam, app::kAnnouncementTimerPeriodMs);
  EXPECT_EQ(entries[1].message, app::kMsgFirstAnnouncement);
  EXPECT_TRUE(entries[1].sent);
  // The part after the bar is still there: the title reaches the window unsplit.
  EXPECT_EQ(entries[1].text1, "First|tip one");
  EXPECT_EQ(entries[1].text2, "http://x/1");
}

TEST_F(AnnouncementFeedTest, OneEntryIsShownWithoutATimer) {
  feed_testing::RecordingTarget window;
  site_.Put("/ad.xml", "<ad><name>Only</name><url>http://x/only</url></ad>");
  PointFeedAt(site_.Url("/ad.xml"));
  net::AnnouncementFeed();

  const auto entries = window.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].message, app::kMsgFirstAnnouncement);
  EXPECT_EQ(entries[0].text1, "Only");
  // Rotation over one entry keeps yielding it.
  EXPECT_EQ(app::Identity().NextAnnouncement().first, "Only");
}

TEST_F(AnnouncementFeedTest, AnUnreachableDocumentEmptiesTheListAndShowsNothing) {
  feed_testing::RecordingTarget window;
  {
    std::lock_guard<std::mutex> lock(app::Identity().listLock);
    // Planted so that an empty list afterwards proves it was cleared, not merely never filled.
    app::Identity().announcements = {{"stale", "u"}};
  }
  // Nothing was put at this path, so the site answers 404.
  PointFeedAt(site_.Url("/missing.xml"));
  net::AnnouncementFeed();
  EXPECT_TRUE(List().empty());
  EXPECT_TRUE(window.Entries().empty());
}

TEST_F(AnnouncementFeedTest, NothingHappensWithoutAWindowOrWithoutAnAddress) {
  site_.Put("/ad.xml", kThreeBlocks);
  PointFeedAt(site_.Url("/ad.xml"));
  // The address is good here, so only the lack of a window can hold back the request.
  net::AnnouncementFeed();  // no message target
  EXPECT_EQ(site_.CountRequests("/ad.xml"), 0);
  EXPECT_TRUE(List().empty());

  feed_testing::RecordingTarget window;
  PointFeedAt("");
  net::AnnouncementFeed();
  // Covers both calls, since the site records each path it is asked for.
  EXPECT_TRUE(site_.RequestedPaths().empty());
  EXPECT_TRUE(window.Entries().empty());
}
