// The shipped vendor site (site/) against the shipped program data (data/): a program
// fresh from the build must find itself up to date, get three announcements, and find
// its standard script current and correctly signed on the site.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/APPCONFIG.h"
#include "app/Messages.h"
#include "app/ProductIdentity.h"
#include "net/FeedThreads.h"
#include "net/UpdateCheck.h"
#include "script/CatalogueUpdateHooks.h"
#include "script/ScriptSync.h"
#include "tests/net/FeedTestSite.h"
#include "tests/script/TestSigningKey.h"

namespace {

std::string ReadSource(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string FillBase(std::string text, const std::string& base) {
  for (size_t at = 0; (at = text.find("@BASE@", at)) != std::string::npos; at += base.size()) {
    text.replace(at, 6, base);
  }
  return text;
}

}  // namespace

TEST(LocalVendorSiteTest, AFreshProgramIsCurrentAgainstTheShippedSite) {
  testing_support::TestFolder folder;
  feed_testing::FeedTestSite site;
  testing_support::TestSigningKey key;
  const std::filesystem::path root = testing_support::SourceRoot();

  // The site as serve-site.sh publishes it: addresses filled in, scripts signed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "site")) {
    if (!entry.is_regular_file()) continue;  // follows the link to the shipped script
    const std::string path = "/" + entry.path().lexically_relative(root / "site").generic_string();
    std::string body = ReadSource(entry.path());
    if (path.starts_with("/scripts/")) {
      site.Put(path + ".sig", key.Sign(body));
    } else {
      body = FillBase(body, site.Base());
    }
    site.Put(path, body);
  }
  // The program folder as assemble-dist.sh lays it out, with run.sh's vendor.ini.
  std::filesystem::copy(root / "data", folder.File("data"), std::filesystem::copy_options::recursive);
  folder.Write("data/vendor.ini", "host=127.0.0.1\nbase=" + site.Base() + "\nscript_key=" + key.PublicKey() + "\n");
  const std::string shippedScript = ReadSource(root / "data/standard.txt");

  app::DestroyIdentity();
  app::DestroySettings();
  {
    std::lock_guard<std::mutex> lock(app::Settings().lock);
    app::Settings().dataDirectory = folder.File("data/");
  }
  feed_testing::RecordingTarget window;
  feed_testing::RecordingNotices notices;
  script::CatalogueUpdateHooks hooks;

  EXPECT_EQ(net::UpdateCheck(true, hooks), net::UpdateCheckOutcome::kUpToDate);
  net::WaitForFeedThreads();

  const app::UpdateFeedRecord feed = app::Identity().FeedSnapshot();
  EXPECT_FALSE(feed.news.empty());
  EXPECT_EQ(feed.helpAddress, site.Url("/help/quarvel.html"));
  EXPECT_EQ(site.CountRequests("/help/quarvel.html"), 0);
  EXPECT_EQ(window.Of(app::kMsgShowText).at(0).wParam, 2);
  EXPECT_EQ(window.Of(app::kMsgSetTimer).size(), 1u);
  {
    std::lock_guard<std::mutex> lock(app::Identity().listLock);
    EXPECT_EQ(app::Identity().announcements.size(), 3u);
  }

  const script::ScriptSyncReport report = hooks.LastSync();
  ASSERT_FALSE(report.items.empty());
  for (const script::ScriptSyncItem& item : report.items) {
    EXPECT_FALSE(item.fetched) << item.server.name << " should be current";
    std::string text;
    EXPECT_EQ(script::FetchVerifiedScript(item.server, feed.useFallback != 0, key.PublicKey(), text),
              script::DownloadOutcome::kVerified)
        << item.server.name;
  }
  EXPECT_EQ(report.directory, folder.File("data/"));
  EXPECT_EQ(testing_support::TestFolder::Read(folder.File("data/standard.txt")), shippedScript);

  app::DestroySettings();
  app::DestroyIdentity();
}
