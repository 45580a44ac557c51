#include "app/Application.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "app/Log.h"
#include "app/ProductIdentity.h"
#include "platform/ThreadServices.h"
#include "tests/support/TestFolder.h"

namespace {

// Appends each call to one string, so a single comparison checks both which calls came and their
// order.
class RecordingHost : public app::MainWindowHost {
 public:
  void AttachToolkit() override { calls += "attach;"; }
  void CreateAndRunMainWindow() override {
    calls += "run;";
    // Log, settings and identity are sampled here because this call stands for the whole life of
    // the window.
    logOpen = app::WriteLog("window running");
    language = app::Settings().language.textValue;
    product = app::Identity().productName;
  }
  void DestroyMainWindow() override { calls += "destroy;"; }
  std::string calls, language, product;
  bool logOpen = false;
};

}  // namespace

TEST(ApplicationTest, StartUpRunsTheWindowAndShutsDownInOrder) {
  testing_support::TestFolder folder;
  folder.Write("lang/en.ini", "languageName=English\nproduct_name=Tovanix Pack Name\n");
  setenv("LANG", "en_US.UTF-8", 1);
  unsetenv("LC_ALL");
  RecordingHost host;
  EXPECT_EQ(app::RunApplication({}, host), 0);
  EXPECT_EQ(host.calls, "attach;run;destroy;");
  EXPECT_TRUE(host.logOpen);
  EXPECT_EQ(host.language, "English");
  // The identity is made before any pack is loaded.
  EXPECT_EQ(host.product, "Tovanix");
  // Shutdown closes the log, so the same call that succeeded inside the window now reports
  // failure.
  EXPECT_FALSE(app::WriteLog("after shutdown"));
  const std::string log = testing_support::TestFolder::Read(folder.File("quarvel.txt"));
  EXPECT_GT(log.size(), 2u);
  // The scanned packs are kept outside the application run and would otherwise reach later tests.
  app::ResetLanguagesForTesting();
}

// The toolkit is attached before the thread services start, so "attach;" is recorded but neither
// run nor destroy follows.
TEST(ApplicationTest, FailedThreadServicesEndWithZeroAndNoWindow) {
  testing_support::TestFolder folder;
  platform::SetThreadServicesFailForTesting(true);
  RecordingHost host;
  EXPECT_EQ(app::RunApplication({}, host), 0);
  // Switched back before the checks, so a failed expectation cannot leave the fault on for other
  // tests.
  platform::SetThreadServicesFailForTesting(false);
  EXPECT_EQ(host.calls, "attach;");
  EXPECT_FALSE(std::filesystem::exists(folder.File("quarvel.txt")));
}

// Asked for its version, the program says it and starts nothing: no window, no log.
TEST(ApplicationTest, VersionIsPrintedWithoutStartingAnything) {
  testing_support::TestFolder folder;
  RecordingHost host;
  testing::internal::CaptureStdout();
  EXPECT_EQ(app::RunApplication({"--version"}, host), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), app::VersionLine() + "\n");
  EXPECT_EQ(app::VersionLine(), "Tovanix 2020 (101)");
  // Not even the toolkit is attached, unlike in the failed start above.
  EXPECT_EQ(host.calls, "");
  EXPECT_FALSE(std::filesystem::exists(folder.File("quarvel.txt")));
}
