#include "platform/CrashHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/ChildProcess.h"
#include "tests/support/TestFolder.h"

namespace {

// Runs the crash child in the folder and returns the one report it left.
std::string RunCrash(const testing_support::TestFolder& folder, const std::string& mode, int& status) {
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.discardOutput = true;
  EXPECT_TRUE(child.Start({CRASH_CHILD_PATH, folder.Path(), mode}, options));
  status = child.Wait();
  std::string report;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    if (entry.path().extension() == ".dmp") {
      EXPECT_TRUE(report.empty()) << "more than one report";
      EXPECT_TRUE(std::regex_match(entry.path().filename().string(),
                                   std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.dmp)")));
      report = testing_support::TestFolder::Read(entry.path().string());
    }
  }
  return report;
}

}  // namespace

TEST(CrashHandlerTest, FatalSignalsAndUnhandledExceptionsLeaveAReport) {
  struct Case {
    std::string mode;
    std::string mustContain;
    int status;
  } cases[] = {
      {"segv", "SIGSEGV", 128 + SIGSEGV},
      {"abort", "SIGABRT", 128 + SIGABRT},
      {"throw", "nobody catches this", 128 + SIGABRT},
      {"raise-fpe", "SIGFPE", 128 + SIGFPE},
      // The overflowed stack has no room for the handler: it needs the thread's own
      // alternate stack.
      {"thread-overflow", "SIGSEGV", 128 + SIGSEGV},
  };
  // The sanitizers give each thread an alternate stack of their own; the program as
  // shipped has only what it makes itself.
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  const std::string keptOptions = sanitizerOptions ? sanitizerOptions : "";
  setenv("ASAN_OPTIONS", (keptOptions + ":use_sigaltstack=0").c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    testing_support::TestFolder folder;
    int status = 0;
    const std::string report = RunCrash(folder, c.mode, status);
    EXPECT_EQ(status, c.status);
    EXPECT_NE(report.find(c.mustContain), std::string::npos) << report;
    EXPECT_NE(report.find("backtrace:"), std::string::npos);
    EXPECT_NE(report.find("thread: "), std::string::npos);
  }
  if (sanitizerOptions) setenv("ASAN_OPTIONS", keptOptions.c_str(), 1); else unsetenv("ASAN_OPTIONS");
}

TEST(CrashHandlerTest, ReportNameUsesLocalTimeStamp) {
  platform::InstallCrashHandlers("/some/folder/", "x");
  // The same second always maps to one name: two crashes in one second share a file.
  EXPECT_EQ(platform::CrashReportPathForTesting(1000000000), platform::CrashReportPathForTesting(1000000000));
  EXPECT_TRUE(std::regex_match(platform::CrashReportPathForTesting(1583053507),
                               std::regex(R"(/some/folder/2020-03-0[12]_\d\d-\d\d-07\.dmp)")));
}
