// A batch keeps the machine awake from its start to its end, also when it is stopped: the
// stand-in logind's record shows the lock taken before the converter ran and released
// after (tests/support/LogindStandInBus.h).
#ifdef LOGIND_STAND_IN_PATH
#include <gtest/gtest.h>

#include <filesystem>

#include "app/APPCONFIG.h"
#include "convert/BatchScheduler.h"
#include "convert/ConversionJob.h"
#include "convert/JobList.h"
#include "platform/SleepInhibitor.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/LogindStandInBus.h"
#include "tests/support/TestFolder.h"

using testing_support::LogindStandInBus;
using testing_support::TestFolder;

namespace {

class BatchSleepInhibitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(logind.StartStandIn()) << logind.Record();
    platform::SetSleepInhibitorBusForTesting(logind.Address());
    app::DestroySettings();
    app::Settings().LoadSettings();
  }
  void TearDown() override {
    platform::SetSleepInhibitorBusForTesting("");
    app::DestroySettings();
  }

  // A converter that notes its run in the stand-in's record, writes its output and takes
  // its time as the process the batch started (a stop kills that process).
  void WriteConverter(const std::string& seconds) {
    folder.Write("ffmpeg",
                 "#!/bin/sh\n"
                 "echo converting >> '" + logind.RecordFile() + "'\n"
                 "out=; prev=; for a in \"$@\"; do out=$prev; prev=$a; done\n"
                 "printf converted > \"$out\"\n"
                 "exec sleep " + seconds + "\n");
    std::filesystem::permissions(folder.File("ffmpeg"), std::filesystem::perms::owner_all);
  }

  void AddSource(convert::JobList& jobs) const {
    const std::string source = folder.Write("in/a.avi", "source");
    jobs.AddJob(std::make_shared<convert::ConversionJob>(source, 6, convert::IdentityOfFile(source)));
  }

  convert::BatchRequest Request() const {
    convert::BatchRequest request;
    request.selection.categoryTitle = "MP4";
    request.outputFolder = folder.File("out/");
    request.workerCount = 1;
    return request;
  }

  // Taken, then the converter, then released: in this order and once each.
  void ExpectLockAroundTheConversion() const {
    ASSERT_TRUE(logind.WaitForRecord("released\n", 5000)) << logind.Record();
    const std::string record = logind.Record();
    const size_t taken = record.find("inhibit|sleep|Tovanix|");
    const size_t converting = record.find("converting\n");
    const size_t released = record.find("released\n");
    EXPECT_LT(taken, converting) << record;
    EXPECT_LT(converting, released) << record;
    EXPECT_EQ(record.find("inhibit", taken + 1), std::string::npos) << record;
  }

  TestFolder folder;
  LogindStandInBus logind{LOGIND_STAND_IN_PATH, folder.Path()};
  convert_test::RecordingTarget target;
};

TEST_F(BatchSleepInhibitTest, ABatchThatRunsToItsEndHoldsTheLockThroughout) {
  WriteConverter("0.2");
  convert::JobList jobs(target);
  AddSource(jobs);
  convert::BatchScheduler scheduler(jobs);
  const convert::BatchSummary summary = scheduler.RunBatch(Request());
  EXPECT_EQ(summary.converted, 1);
  ExpectLockAroundTheConversion();
}

TEST_F(BatchSleepInhibitTest, AStoppedBatchLetsGoOfTheLock) {
  WriteConverter("30");
  convert::JobList jobs(target);
  AddSource(jobs);
  convert::BatchScheduler scheduler(jobs);
  ASSERT_TRUE(scheduler.StartBatch(Request()));
  ASSERT_TRUE(logind.WaitForRecord("converting\n", 10000)) << logind.Record();
  EXPECT_EQ(logind.Record().find("released"), std::string::npos) << "released while converting";
  scheduler.Cancel();
  scheduler.Wait();
  ExpectLockAroundTheConversion();
}

}  // namespace
#endif
