/*
 * Drives whole update checks against a loopback site and looks at what reaches the user: window
 * messages, notices, hook calls and the published feed record. The fixture writes the site's
 * address into data/vendor.ini and then drops the identity and the settings, so the check picks up
 * that address on its next use. UpdateCheck() returns its outcome directly, but it can leave feed
 * threads working, and StartUpdateCheck() runs the check on such a thread. Tests therefore call
 * WaitForFeedThreads() before they count what those threads deliver. Hold() and WaitUntilHeld()
 * freeze a check inside its request without relying on sleeps.
 */
#include "net/UpdateCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "app/Messages.h"
#include "app/ProductIdentity.h"
#include "net/FeedThreads.h"
#include "net/HttpClient.h"
#include "tests/net/FeedTestSite.h"

namespace {

// Writes the hook calls down as text in the order they come. A check begun with StartUpdateCheck()
// calls in from another thread, hence the lock, and Calls() returns a copy so the caller can
// compare it without holding that lock.
class RecordingHooks : public net::UpdateHooks {
 public:
  void OnUpdateCheckBegin() override { Add("begin"); }
  void OnUpdateCheckEnd(bool manual) override { Add(manual ? "end(manual)" : "end(automatic)"); }
  void OpenDownloadAddress(const std::string& address) override { Add("open " + address); }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  void Add(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(call);
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

// The path the check asks for below the base address in data/vendor.ini; a document put anywhere
// else on the site is not taken for the feed.
const std::string kFeedPath = "/update/quarvel.xml";

// The news is fixed at "N1", so tests can look for it in notices and questions. The extra text
// goes in as further tags before the closing one.
std::string Feed(const std::string& version, const std::string& extra = "") {
  return "<?xml version=\"1.0\"?><update><version>" + version + "</version><news>N1</news>" + extra + "</update>";
}

// The literals here are UTF-8 while the program's notices are in the ANSI code page, so expected
// texts are converted before comparing.
std::string Ansi(const char* utf8) { return platform::Utf8ToAnsi(utf8); }

class UpdateCheckTest : public ::testing::Test {
 protected:
  // The file has to be written before the identity is dropped: the next app::Identity() is built
  // anew and must find this site's address.
  void SetUp() override {
    folder_.Write("data/vendor.ini", "host=127.0.0.1\nbase=" + site_.Base() + "\n");
    app::DestroyIdentity();
    app::DestroySettings();
  }
  // Threads are joined first because they may still use the settings, the identity and this
  // fixture's hooks. ResumeTransfers() undoes a StopAllTransfers() from the test, which would
  // otherwise carry over into the next one.
  void TearDown() override {
    net::WaitForFeedThreads();
    net::ResumeTransfers();
    app::DestroySettings();
    app::DestroyIdentity();
  }

  std::vector<uint32_t> Messages() {
    std::vector<uint32_t> numbers;
    for (const auto& entry : window_.Entries()) numbers.push_back(entry.message);
    return numbers;
  }

  testing_support::TestFolder folder_;
  feed_testing::FeedTestSite site_;
  feed_testing::RecordingTarget window_;
  feed_testing::RecordingNotices notices_;
  RecordingHooks hooks_;
};

}  // namespace

TEST_F(UpdateCheckTest, SameVersionAutomaticShowsTheNewsAndTheLatestTextOnTheStatusLine) {
  // "2020" is the version these tests treat as the program's own, so any other text in the feed
  // counts as a different version.
  site_.Put(kFeedPath, Feed("2020"));
  EXPECT_EQ(net::UpdateCheck(false, hooks_), net::UpdateCheckOutcome::kUpToDate);

  EXPECT_EQ(hooks_.Calls(), (std::vector<std::string>{"begin", "end(automatic)"}));
  EXPECT_EQ(notices_.Seen(), (std::vector<std::string>{"status:N1", "status:" + Ansi("当前版本是最新版!")}));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(app::Identity().newVersionFlag, 0);
  // The second argument is the value returned when the key is absent. Reading 0 rather than 99
  // shows that the check stored it.
  EXPECT_EQ(app::Settings().Store().ReadInt("firstuse", 99), 0);
}

TEST_F(UpdateCheckTest, SameVersionManualPostsTheLatestVersionNotice) {
  site_.Put(kFeedPath, Feed("2020"));
  EXPECT_EQ(net::UpdateCheck(true, hooks_), net::UpdateCheckOutcome::kUpToDate);
  const auto shown = window_.Of(app::kMsgShowText);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].wParam, 2);
  // The notice is posted, not sent: it needs no answer, so the check does not wait for the window.
  EXPECT_FALSE(shown[0].sent);
  EXPECT_EQ(notices_.Seen(), (std::vector<std::string>{"status:N1"}));
  EXPECT_EQ(hooks_.Calls().back(), "end(manual)");
}

TEST_F(UpdateCheckTest, AnyOtherVersionCountsAsNew) {
  // Older, newer and missing version texts alike; automatic checks only post the label.
  for (const std::string& document : {Feed("2019"), Feed("2021"), std::string("<news>no version</news>")}) {
    // A tag missing from a feed leaves the earlier value in place, so without a new identity the
    // third document would be judged by the "2021" of the second. The flag would also still be 1
    // from the round before.
    app::DestroyIdentity();
    // Constructing a target is enough to receive the messages, since nothing hands it to the
    // check. A new one for each document starts the count at zero.
    feed_testing::RecordingTarget window;
    site_.Put(kFeedPath, document);
    EXPECT_EQ(net::UpdateCheck(false, hooks_), net::UpdateCheckOutcome::kOtherVersion) << document;
    net::WaitForFeedThreads();
    ASSERT_EQ(window.Entries().size(), 1u) << document;
    EXPECT_EQ(window.Entries()[0].message, app::kMsgNewVersion);
    EXPECT_FALSE(window.Entries()[0].sent);
    EXPECT_EQ(app::Identity().newVersionFlag, 1);
  }
}

TEST_F(UpdateCheckTest, ManualNewVersionAsksAndOpensTheDownloadOnYes) {
  site_.Put(kFeedPath, Feed("2021", "<downurl>http://dl.example/tovanix.rar?from=x.rar</downurl>"));
  // The window's reply to the question: 6 is Yes in these tests and 7 is No.
  window_.answer = 6;
  EXPECT_EQ(net::UpdateCheck(true, hooks_), net::UpdateCheckOutcome::kOtherVersion);

  const auto shown = window_.Of(app::kMsgShowText);
  ASSERT_EQ(shown.size(), 1u);
  // The question is sent rather than posted because the check needs the reply before it can go on.
  EXPECT_TRUE(shown[0].sent);
  EXPECT_EQ(shown[0].wParam, 1);
  EXPECT_EQ(shown[0].text2, Ansi("发现新版本：2021，更新内容：\n\nN1\n\n是否更新？"));
  EXPECT_TRUE(window_.Of(app::kMsgNewVersion).empty());
  // Both ".rar" endings become ".exe", the one in the query included. The address is opened
  // between the begin and end calls, so the check is still running at that moment.
  EXPECT_EQ(hooks_.Calls(), (std::vector<std::string>{"begin", "open http://dl.example/tovanix.exe?from=x.exe",
                                                      "end(manual)"}));
}

TEST_F(UpdateCheckTest, ManualNewVersionOpensNothingOnNoOrForANonWebAddress) {
  site_.Put(kFeedPath, Feed("2021", "<downurl>http://dl.example/t.rar</downurl>"));
  window_.answer = 7;
  net::UpdateCheck(true, hooks_);
  EXPECT_EQ(hooks_.Calls(), (std::vector<std::string>{"begin", "end(manual)"}));

  ASSERT_TRUE(app::OpenLog(folder_.File("quarvel.txt")));
  site_.Put(kFeedPath, Feed("2021", "<downurl>file:///home/user/evil.desktop</downurl>"));
  window_.answer = 6;
  // Separate hooks keep the calls of the first check out of this comparison. The reply is now Yes,
  // so it is the address alone that prevents the opening.
  RecordingHooks hooks;
  net::UpdateCheck(true, hooks);
  app::CloseLog();
  EXPECT_EQ(hooks.Calls(), (std::vector<std::string>{"begin", "end(manual)"}));
  EXPECT_NE(feed_testing::ReadLogText(folder_.File("quarvel.txt")).find("is not a web address"),
            std::string::npos);
}

TEST_F(UpdateCheckTest, UnreachableFeedIsReportedOnceQuietlyUnlessTheUserAsked) {
  const std::string notice = Ansi("服务器连接不上，无法获取最新版本信息。请检查当前网络!");
  struct Case {
    bool manual;
    std::vector<uint32_t> messages;  // what reaches the window besides the notices
    std::vector<std::string> notices;
  } cases[] = {
      // An offline start: one status line, no balloon, no notification.
      {false, {}, {"status:" + notice}},
      // The user asked: the window reports it in full (status line and balloon).
      {true, {app::kMsgShowText}, {}},
  };
  site_.Put("/ad.xml", "<ad><name>A</name><url>u</url></ad>");
  for (const Case& c : cases) {
    feed_testing::RecordingTarget window;
    feed_testing::RecordingNotices notices;
    RecordingHooks hooks;
    // Nothing has been put at the feed path, so each attempt fails. The announcements are served,
    // yet the expected messages show that none arrive without a feed to name their address.
    EXPECT_EQ(net::UpdateCheck(c.manual, hooks), net::UpdateCheckOutcome::kUnreachable);
    net::WaitForFeedThreads();

    const auto entries = window.Entries();
    std::vector<uint32_t> messages;
    for (const auto& entry : entries) messages.push_back(entry.message);
    EXPECT_EQ(messages, c.messages) << c.manual;
    if (!entries.empty()) {
      EXPECT_EQ(entries[0].wParam, 3);
      EXPECT_TRUE(entries[0].sent);
    }
    EXPECT_EQ(notices.Seen(), c.notices) << c.manual;
    // An unreachable feed gives a begin call with no end call after it, so hooks cannot count on
    // the two coming in pairs.
    EXPECT_EQ(hooks.Calls(), (std::vector<std::string>{"begin"}));
  }
  // The key is still absent, so the default comes back: a failed check does not record a first
  // use.
  EXPECT_EQ(app::Settings().Store().ReadInt("firstuse", 99), 99);
  // Per check: the feed address, the fallback (the same address), the feed again.
  EXPECT_EQ(site_.CountRequests(kFeedPath), 2 * 3 * 3);
}

// A document that is served costs one request and a missing one costs three. The third case is
// therefore the feed once, the fallback three times and the feed again, five paths in all; the
// fourth is the feed three times and then the fallback once.
TEST_F(UpdateCheckTest, FallbackOrder) {
  struct Case {
    const char* what;
    bool feedServed;
    std::string feedPlanb;
    bool fallbackServed;
    std::vector<std::string> paths;
    std::string version;
  } cases[] = {
      {"planb 0: the feed alone", true, "0", true, {kFeedPath}, "2020"},
      {"planb 1: the fallback is read as well and wins", true, "1", true, {kFeedPath, "/fallback.xml"}, "2031"},
      {"planb 1, fallback missing: the feed once more", true, "1", false,
       {kFeedPath, "/fallback.xml", "/fallback.xml", "/fallback.xml", kFeedPath}, "2020"},
      {"feed missing: the fallback", false, "0", true,
       {kFeedPath, kFeedPath, kFeedPath, "/fallback.xml"}, "2031"},
  };
  for (const Case& c : cases) {
    // A site for each case starts with an empty request list, so the paths can be compared whole.
    feed_testing::FeedTestSite site;
    folder_.Write("data/vendor.ini", "base=" + site.Base() + "\n");
    app::DestroyIdentity();
    // This must come after DestroyIdentity(), which would throw the address away along with the
    // old identity.
    app::Identity().fallbackUpdateFeedAddress = site.Url("/fallback.xml");
    if (c.feedServed) site.Put(kFeedPath, "<planb>" + c.feedPlanb + "</planb><version>2020</version>");
    if (c.fallbackServed) site.Put("/fallback.xml", "<version>2031</version>");
    RecordingHooks hooks;
    net::UpdateCheck(false, hooks);
    net::WaitForFeedThreads();
    EXPECT_EQ(site.RequestedPaths(), c.paths) << c.what;
    EXPECT_EQ(app::Identity().FeedSnapshot().version, c.version) << c.what;
  }
}

TEST_F(UpdateCheckTest, HelpAddressIsResetAndTheFeedsAnnouncementsArrive) {
  site_.Put(kFeedPath, Feed("2020", "<ad>" + site_.Url("/ad.xml") + "</ad>"));
  site_.Put("/ad.xml",
            "<ad><name>A</name><url>ua</url></ad><ad><name>B</name><url>ub</url></ad><ad><name>C</name><url>uc</url></ad>");
  {
    // The feed served here has no help tag, and reading it would leave this stale address alone.
    // That the address still changes to the help page shows the check resets it by itself.
    app::UpdateFeedRecord record = app::Identity().FeedSnapshot();
    record.helpAddress = "http://stale/help";
    app::Identity().PublishFeed(record);
  }
  net::UpdateCheck(false, hooks_);
  net::WaitForFeedThreads();

  EXPECT_EQ(app::Identity().FeedSnapshot().helpAddress, app::Identity().helpPageAddress);
  EXPECT_EQ(window_.Of(app::kMsgSetTimer).size(), 1u);
  const auto first = window_.Of(app::kMsgFirstAnnouncement);
  // Three announcements are read, but just the first is delivered by this message, with its name
  // and its address as the two texts.
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].text1, "A");
  EXPECT_EQ(first[0].text2, "ua");
}

TEST_F(UpdateCheckTest, ASecondCheckWhileOneRunsEndsAtOnce) {
  site_.Put(kFeedPath, Feed("2020"));
  site_.Hold(kFeedPath);
  net::StartUpdateCheck(true, hooks_);
  // From here on the first check is known to be inside its request, so the second is certain to
  // overlap it.
  site_.WaitUntilHeld();

  RecordingHooks second;
  EXPECT_EQ(net::UpdateCheck(true, second), net::UpdateCheckOutcome::kBusy);
  // A busy check returns before its begin call, so its hooks have nothing to undo.
  EXPECT_TRUE(second.Calls().empty());
  EXPECT_TRUE(window_.Entries().empty());

  // The held answer has to be let go before the join, or the wait would last until the transfer
  // gave up.
  site_.Release();
  net::WaitForFeedThreads();
  EXPECT_EQ(hooks_.Calls(), (std::vector<std::string>{"begin", "end(manual)"}));
  // The guard is free again.
  EXPECT_EQ(net::UpdateCheck(true, second), net::UpdateCheckOutcome::kUpToDate);
}

TEST_F(UpdateCheckTest, StoppingAllTransfersLetsTheCheckBeJoinedAtOnceAndReportsNothing) {
  site_.Put(kFeedPath, Feed("2020"));
  site_.Hold(kFeedPath);  // the server takes the request and never answers
  net::StartUpdateCheck(false, hooks_);
  site_.WaitUntilHeld();

  const auto start = std::chrono::steady_clock::now();
  net::StopAllTransfers();
  net::WaitForFeedThreads();
  // Without the stop the check would wait out the receive limit of every attempt.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(window_.Entries().empty());
  EXPECT_EQ(hooks_.Calls(), (std::vector<std::string>{"begin"}));
  // One request means that the stop also ends the further attempts and the fallback, not just the
  // transfer in progress.
  EXPECT_EQ(site_.CountRequests(kFeedPath), 1);
}

// Each reading of the feed tries three methods, and a check up to three readings: a
// server that keeps every request open must not hold the check for all of them in turn.
TEST_F(UpdateCheckTest, AServerThatNeverFinishesHoldsTheCheckForOneLimitOnly) {
  site_.Put(kFeedPath, Feed("2020"));
  site_.Hold(kFeedPath);
  // One transfer may take 700 ms and the whole check 1000 ms. The first attempt ends at 0.7 s and
  // a second is cut off at about 1.0 s, which is why at most two requests are expected below.
  net::SetTransferDeadlineForTesting(700);
  net::SetUpdateCheckTimeLimitForTesting(1000);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(net::UpdateCheck(false, hooks_), net::UpdateCheckOutcome::kUnreachable);
  const auto took = std::chrono::steady_clock::now() - start;
  // These limits are global and TearDown() does not touch them, so they are cleared here, before
  // later tests run checks of their own.
  net::SetUpdateCheckTimeLimitForTesting(0);
  net::SetTransferDeadlineForTesting(0);
  site_.Release();
  // Nine transfers of 0.7 s each would take over six seconds.
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  EXPECT_LE(site_.CountRequests(kFeedPath), 2);
}

TEST_F(UpdateCheckTest, TextsFollowTheLanguagePack) {
  app::ResetLanguagesForTesting();
  EXPECT_EQ(net::NewVersionQuestion("7", "N"), Ansi("发现新版本：7，更新内容：\n\nN\n\n是否更新？"));
  ASSERT_TRUE(app::ScanLanguages(testing_support::SourceRoot() + "lang/"));
  ASSERT_TRUE(app::SelectLanguage("English"));
  // A "%1" in the news is the feed's text, not a place for the version.
  const std::string question = net::NewVersionQuestion("7", "fixes %1");
  // The question is already a finished string, so the language can go back before the checks
  // without changing what they see.
  app::ResetLanguagesForTesting();
  EXPECT_NE(question.find("7"), std::string::npos) << question;
  EXPECT_NE(question.find("fixes %1"), std::string::npos) << question;
  const std::u16string wide = platform::AnsiToUtf16(question);
  // The range takes in CJK punctuation, kana and the common ideographs, so a leftover piece of the
  // built-in Chinese text fails the test. The text is decoded to UTF-16 first because single ANSI
  // bytes would not show which character they belong to.
  EXPECT_TRUE(std::none_of(wide.begin(), wide.end(), [](char16_t c) { return c >= 0x3000 && c <= 0x9fff; }))
      << question;
}
