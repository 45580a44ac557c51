/*
 * Runs whole script synchronisations against a local test site and checks the files, the
 * catalogue, the requests made and the messages sent. A test serves scripts with their signatures,
 * sets the local list, publishes a feed block in the program identity and then calls SyncScripts,
 * which takes its input from that shared state. The feed has to be published before the sync, and
 * the key in vendor.ini has to match the one that signed. The returned report gives the outcome
 * for each listed script, while the settings hold the merged list.
 */
#include "script/ScriptSync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "app/Log.h"
#include "app/Messages.h"
#include "app/ProductIdentity.h"
#include "net/UpdateFeedParser.h"
#include "script/ScriptCatalogue.h"
#include "tests/net/FeedTestSite.h"
#include "tests/script/TestSigningKey.h"

namespace {

using testing_support::TestFolder;

// Only name, description and version take part in the comparison; the other fields of an entry do
// not show here.
std::string Joined(const app::ScriptList& list) {
  std::string text;
  for (const app::ScriptEntry& e : list) text += e.name + "|" + e.description + "|" + e.version + ";";
  return text;
}

class ScriptSyncTest : public ::testing::Test {
 protected:
  // Identity and settings are process-wide, so what an earlier test left is dropped before the
  // data directory is set. The lock is taken after DestroySettings because it belongs to the
  // settings.
  void SetUp() override {
    UseKey(vendor_.PublicKey());
    app::DestroyIdentity();
    app::DestroySettings();
    std::lock_guard<std::mutex> lock(app::Settings().lock);
    app::Settings().dataDirectory = folder_.File("data/");
  }
  void TearDown() override {
    app::CloseLog();
    app::DestroySettings();
    app::DestroyIdentity();
  }

  // Rewrites the whole file, so a test can change the key midway. An empty key leaves the line
  // script_key= without a value.
  void UseKey(const std::string& key) {
    folder_.Write("data/vendor.ini", "host=127.0.0.1\nbase=" + site_.Base() + "\nscript_key=" + key + "\n");
  }

  // The feed's scripts block with both roots on the test site.
  void PublishBlock(const std::string& listAttributes, const std::string& elements, bool planb = false) {
    // Starts from the current feed but clears its scripts, so a second call replaces the earlier
    // block instead of adding to it.
    app::UpdateFeedRecord record = app::Identity().FeedSnapshot();
    record.serverScripts.clear();
    net::ReadUpdateFeed(std::string("<planb>") + (planb ? "1" : "0") + "</planb><scripts " + listAttributes +
                            " root=\"" + site_.Url("/s/") + "\" root2=\"" + site_.Url("/s2/") + "\">" + elements +
                            "</scripts>",
                        record);
    app::Identity().PublishFeed(record);
  }

  // A script and its signature at the first root.
  void Serve(const std::string& file, const std::string& body, const std::string& root = "/s/") {
    site_.Put(root + file, body);
    // The signature covers the body alone. The line break follows it as in a text file and must be
    // tolerated by the check.
    site_.Put(root + file + ".sig", vendor_.Sign(body) + "\n");
  }

  void SetLocal(const app::ScriptList& list) {
    std::lock_guard<std::mutex> lock(app::Settings().lock);
    app::Settings().scripts = list;
  }
  app::ScriptList List() {
    std::lock_guard<std::mutex> lock(app::Settings().lock);
    return app::Settings().scripts;
  }
  std::string LogText() {
    // The log is closed before it is read, so a test that wants more log text must open it again.
    app::CloseLog();
    return feed_testing::ReadLogText(folder_.File("quarvel.txt"));
  }

  TestFolder folder_;
  feed_testing::FeedTestSite site_;
  testing_support::TestSigningKey vendor_;
  feed_testing::RecordingTarget window_;
  feed_testing::RecordingNotices notices_;
};

}  // namespace

TEST_F(ScriptSyncTest, NewScriptIsDownloadedIntoTheFeedsFolderAndCatalogued) {
  app::ScanLanguages(testing_support::SourceRoot() + "lang/");
  // The expected status texts are English, so the pack is chosen here and not left to the system
  // language.
  app::SelectLanguage("English");
  Serve("conv.txt", "function getparam() return '-c copy' end\n");
  PublishBlock("path=\"data/\"", "<script name=\"conv\" desc=\"Converter\" ver=\"1\"/>");

  const script::ScriptSyncReport report = script::SyncScripts();
  // Reset before the first assertion, so that a failing ASSERT cannot leave the language selected
  // for later tests.
  app::ResetLanguagesForTesting();

  EXPECT_EQ(report.directory, folder_.File("data/"));
  {
    std::lock_guard<std::mutex> lock(app::Settings().lock);
    EXPECT_EQ(app::Settings().dataDirectory, folder_.File("data/"));
  }
  EXPECT_EQ(TestFolder::Read(folder_.File("data/conv.txt")), "function getparam() return '-c copy' end\n");
  EXPECT_EQ(Joined(List()), "conv|Converter|1;");
  EXPECT_EQ(TestFolder::Read(folder_.File("data/script.xml")), "<script name=\"conv\" desc=\"Converter\" ver=\"1\"/>\n");
  ASSERT_EQ(report.items.size(), 1u);
  EXPECT_TRUE(report.items[0].isNew);
  EXPECT_EQ(report.items[0].download, script::DownloadOutcome::kWritten);

  const auto status = window_.Of(app::kMsgStatusText);
  // One sync posts one status text to the window and one line to the notices, even though a script
  // was downloaded.
  ASSERT_EQ(status.size(), 1u);
  // The English pack is selected, so both texts are its words.
  EXPECT_EQ(status[0].text2, "The program is up to date");
  EXPECT_EQ(notices_.Seen(), (std::vector<std::string>{"status:Conversion scripts are up to date"}));
}

TEST_F(ScriptSyncTest, VersionsAreComparedForEqualityAndPinnedScriptsStay) {
  folder_.Write("data/pinned.txt", "LOCAL PINNED");
  folder_.Write("data/old.txt", "OLD");
  folder_.Write("data/same.txt", "SAME");
  // The version "zhuanban" pins a script: its file and version stay whatever the feed says, and
  // only the description follows. For "old", 1.10 and 1.9 merely differ, so the feed's version is
  // fetched without asking which is higher.
  SetLocal({{"pinned", "p", "zhuanban", "", "", ""}, {"old", "o", "1.10", "", "", ""}, {"same", "s", "5", "", "", ""}});
  Serve("pinned.txt", "SERVER PINNED");
  Serve("old.txt", "NEW");
  Serve("same.txt", "SERVER SAME");
  PublishBlock("path=\"data/\"",
               "<script name=\"pinned\" desc=\"P new\" ver=\"3\"/><script name=\"old\" desc=\"O new\" ver=\"1.9\"/>"
               "<script name=\"same\" desc=\"S new\" ver=\"5\"/>");

  const script::ScriptSyncReport report = script::SyncScripts();
  EXPECT_EQ(TestFolder::Read(folder_.File("data/pinned.txt")), "LOCAL PINNED");
  EXPECT_EQ(TestFolder::Read(folder_.File("data/old.txt")), "NEW");
  EXPECT_EQ(TestFolder::Read(folder_.File("data/same.txt")), "SAME");
  // The unchanged file alone would not show that the download was skipped, so the requests are
  // counted too.
  EXPECT_EQ(site_.CountRequests("/s/pinned.txt"), 0);
  EXPECT_EQ(site_.CountRequests("/s/same.txt"), 0);
  EXPECT_EQ(Joined(List()), "pinned|P new|zhuanban;old|O new|1.9;same|S new|5;");
  EXPECT_TRUE(report.items[0].pinned);
  EXPECT_FALSE(report.items[0].fetched);
  EXPECT_EQ(report.items[1].download, script::DownloadOutcome::kWritten);
  EXPECT_FALSE(report.items[2].fetched);
}

TEST_F(ScriptSyncTest, ListOrderKeepsLocalEntriesThenNewOnesAndAllLast) {
  folder_.Write("data/all.txt", "ALL");
  folder_.Write("data/x.txt", "X");
  folder_.Write("data/gone.txt", "G");
  // "all" stands first locally and must end up last. x and gone keep their places, y is added
  // after them, and all takes the new description A2 without a download because its version is the
  // same.
  SetLocal({{"all", "A", "1", "", "", ""}, {"x", "X", "1", "", "", ""}, {"gone", "G", "1", "", "", ""}});
  Serve("y.txt", "Y");
  PublishBlock("path=\"data/\"", "<script name=\"y\" desc=\"Y\" ver=\"1\"/><script name=\"all\" desc=\"A2\" ver=\"1\"/>");
  script::SyncScripts();
  // The server no longer lists "gone": it stays, and so does its file.
  EXPECT_EQ(Joined(List()), "x|X|1;gone|G|1;y|Y|1;all|A2|1;");
  EXPECT_TRUE(std::filesystem::exists(folder_.File("data/gone.txt")));
}

TEST_F(ScriptSyncTest, AnUnchangedFeedWritesTheCatalogueOnlyOnce) {
  Serve("a.txt", "A");
  PublishBlock("path=\"data/\"", "<script name=\"a\" desc=\"A\" ver=\"1\"/>");
  EXPECT_TRUE(script::SyncScripts().catalogueWritten);
  // This marker text would be lost if the second sync wrote the catalogue again.
  folder_.Write("data/script.xml", "untouched");

  const script::ScriptSyncReport second = script::SyncScripts();
  EXPECT_FALSE(second.catalogueChanged);
  EXPECT_FALSE(second.catalogueWritten);
  EXPECT_EQ(TestFolder::Read(folder_.File("data/script.xml")), "untouched");
  // The count spans both syncs: one download by the first and none by the second.
  EXPECT_EQ(site_.CountRequests("/s/a.txt"), 1);
}

TEST_F(ScriptSyncTest, FetchOrderFollowsTheFallbackFlag) {
  // Script and signature are fetched one after the other, and each goes through the fallbacks by
  // itself. In the last case the first root is asked twice and then the second root, so two files
  // make six requests.
  struct Case {
    const char* what;
    bool planb;
    bool firstRootServes;
    std::vector<std::string> paths;
  } cases[] = {
      {"first root first", false, true, {"/s/a.txt", "/s/a.txt.sig"}},
      {"with planb the second root first", true, false, {"/s2/a.txt", "/s2/a.txt.sig"}},
      {"a missing script on the first root: page opener, then the second root", false, false,
       {"/s/a.txt", "/s/a.txt", "/s2/a.txt", "/s/a.txt.sig", "/s/a.txt.sig", "/s2/a.txt.sig"}},
  };
  for (const Case& c : cases) {
    // A site of its own for each case starts with an empty request record, so the paths can be
    // compared as a whole.
    feed_testing::FeedTestSite site;
    folder_.Write("data/vendor.ini", "script_key=" + vendor_.PublicKey() + "\n");
    site.Put("/s2/a.txt", "A2");
    site.Put("/s2/a.txt.sig", vendor_.Sign("A2"));
    if (c.firstRootServes) {
      site.Put("/s/a.txt", "A1");
      site.Put("/s/a.txt.sig", vendor_.Sign("A1"));
    }
    app::UpdateFeedRecord record;
    net::ReadUpdateFeed(std::string("<planb>") + (c.planb ? "1" : "0") + "</planb><scripts path=\"data/\" root=\"" +
                            site.Url("/s/") + "\" root2=\"" + site.Url("/s2/") +
                            "\"><script name=\"a\" desc=\"A\" ver=\"1\"/></scripts>",
                        record);
    app::Identity().PublishFeed(record);
    // Without clearing the entry and its file, the second and third case would find version 1
    // already present and request nothing.
    SetLocal({});
    std::filesystem::remove(folder_.File("data/a.txt"));

    const script::ScriptSyncReport report = script::SyncScripts();
    EXPECT_EQ(site.RequestedPaths(), c.paths) << c.what;
    EXPECT_EQ(report.items.at(0).download, script::DownloadOutcome::kWritten) << c.what;
    // The bodies differ by root, so the content shows which root the script came from.
    EXPECT_EQ(TestFolder::Read(folder_.File("data/a.txt")), c.firstRootServes ? "A1" : "A2") << c.what;
  }
}

TEST_F(ScriptSyncTest, ScriptsWithoutAValidSignatureAreNeverWritten) {
  const std::string good = "function getparam() return '-c copy' end\n";
  testing_support::TestSigningKey stranger;
  // In each case one part is wrong: the body, the signer, the configured key or the signature
  // text. The outcome and the log wording must name that part.
  struct Case {
    const char* what;
    std::string body;
    std::string signature;  // empty: no .sig on the site
    std::string key;
    script::DownloadOutcome outcome;
    std::string logged;
  } cases[] = {
      {"tampered script", good + "os.execute('rm -rf ~')\n", vendor_.Sign(good), vendor_.PublicKey(),
       script::DownloadOutcome::kSignatureInvalid, "signature does not match"},
      {"signed with another key", good, stranger.Sign(good), vendor_.PublicKey(),
       script::DownloadOutcome::kSignatureInvalid, "signature does not match"},
      {"program holds another key", good, vendor_.Sign(good), stranger.PublicKey(),
       script::DownloadOutcome::kSignatureInvalid, "signature does not match"},
      {"no signature", good, "", vendor_.PublicKey(), script::DownloadOutcome::kSignatureMissing,
       "no signature could be fetched"},
      {"garbage signature", good, "garbage", vendor_.PublicKey(), script::DownloadOutcome::kSignatureMalformed,
       "not base64 of 64 bytes"},
      {"no key configured", good, vendor_.Sign(good), "", script::DownloadOutcome::kNoKey, "no valid script key"},
  };
  for (const Case& c : cases) {
    // LogText closes the log at the end of each round, so it is opened again here.
    ASSERT_TRUE(app::OpenLog(folder_.File("quarvel.txt")));
    UseKey(c.key);
    site_.Put("/s/conv.txt", c.body);
    // An earlier round has put a signature on the site, and it must go for the case that has none.
    if (c.signature.empty()) site_.Remove("/s/conv.txt.sig");
    else site_.Put("/s/conv.txt.sig", c.signature);
    // A file at version 1 against version 2 in the feed makes the sync try the download, and the
    // old text shows whether anything was written over it.
    folder_.Write("data/conv.txt", "OLD SCRIPT");
    SetLocal({{"conv", "C", "1", "", "", ""}});
    PublishBlock("path=\"data/\"", "<script name=\"conv\" desc=\"C\" ver=\"2\"/>");

    const script::ScriptSyncReport report = script::SyncScripts();
    EXPECT_EQ(report.items.at(0).download, c.outcome) << c.what;
    EXPECT_EQ(TestFolder::Read(folder_.File("data/conv.txt")), "OLD SCRIPT") << c.what;
    const std::string log = LogText();
    EXPECT_NE(log.find("script \"conv\" version \"2\" not written (" ), std::string::npos) << c.what << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << log;
    // Removed so that the next round cannot find its expected words in the text of this one.
    std::filesystem::remove(folder_.File("quarvel.txt"));
  }
  // Without a key nothing is even fetched.
  EXPECT_EQ(site_.CountRequests("/s/conv.txt"), 5);
}

TEST_F(ScriptSyncTest, AHostileFeedWritesNothingOutsideTheProgramFolder) {
  ASSERT_TRUE(app::OpenLog(folder_.File("quarvel.txt")));
  Serve("ok.txt", "OK");
  // The script is served with a valid signature, so its absence later comes from the refused name
  // and not from a failed download.
  Serve("../escaped.txt", "EVIL");
  PublishBlock("path=\"../outside/\"",
               "<script name=\"../escaped\" desc=\"E\" ver=\"1\"/><script name=\"ok\" desc=\"O\" ver=\"1\"/>");
  const script::ScriptSyncReport report = script::SyncScripts();

  // A folder that leads out of the program folder is replaced by "./", and the sync goes on there:
  // ok.txt is still written and catalogued.
  EXPECT_EQ(report.directory, folder_.Path() + "./");
  EXPECT_EQ(TestFolder::Read(folder_.File("ok.txt")), "OK");
  EXPECT_EQ(Joined(List()), "ok|O|1;");
  // The path ends with a slash, so the first parent_path only takes that off and the second one
  // reaches the folder above.
  const std::filesystem::path parent = std::filesystem::path(folder_.Path()).parent_path().parent_path();
  EXPECT_FALSE(std::filesystem::exists(parent / "outside"));
  EXPECT_FALSE(std::filesystem::exists(parent / "escaped.txt"));
  const std::string log = LogText();
  EXPECT_NE(log.find("leaves the program folder"), std::string::npos) << log;
  EXPECT_NE(log.find("\"../escaped\" skipped"), std::string::npos) << log;
}

TEST_F(ScriptSyncTest, ALuaExtensionIsWrittenAsSuchButTheCatalogueLooksForTxt) {
  Serve("x.lua", "X");
  // ext decides the name of the downloaded file, here x.lua, and the entry is listed right after
  // the sync. ReadCatalogue looks for x.txt instead, does not find it and drops the entry.
  PublishBlock("path=\"data/\" ext=\".lua\"", "<script name=\"x\" desc=\"X\" ver=\"1\"/>");
  script::SyncScripts();
  EXPECT_EQ(TestFolder::Read(folder_.File("data/x.lua")), "X");
  EXPECT_EQ(Joined(List()), "x|X|1;");
  script::ReadCatalogue();
  EXPECT_TRUE(List().empty());
}
