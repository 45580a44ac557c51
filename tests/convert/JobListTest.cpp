/*
 * Checks the job list's probing, removal and shutdown while work is running in the background.
 * Jobs come in by import or by AddJob, StartProbe queues them, and a recording target gets a
 * message when a probe ends. Most tests put a shell script in the converter's place, whose log and
 * gate file let the test see and hold a running probe; the others use the real converter. A gate
 * must exist before the probe starts and be removed before WaitForProbes, or that wait would not
 * return.
 */
#include "convert/JobList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/Messages.h"
#include "convert/MediaProbe.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

// A stand-in converter that notes each start ("start <input>") and the number of its
// kind running at that moment, and waits while a gate file exists.
void WriteGatedConverter(const TestFolder& folder) {
  // Each run leaves a file named after its process id, then counts those files, so its own run is
  // included in the number. The short sleep after the gate lets runs overlap long enough to be
  // counted. The two lines printed at the end imitate the converter's report and give a duration
  // of 7 seconds and a size of 64x48.
  folder.Write("ffmpeg",
               "#!/bin/sh\n"
               "d=$(dirname \"$0\")\n"
               "mkdir -p \"$d/running\"\n"
               "touch \"$d/running/$$\"\n"
               "echo \"start $2 $(ls \"$d/running\" | wc -l)\" >> \"$d/starts.log\"\n"
               "while [ -e \"$d/gate\" ]; do sleep 0.02; done\n"
               "sleep 0.05\n"
               "rm -f \"$d/running/$$\"\n"
               "echo 'Duration: 00:00:07.00, start: 0.0'\n"
               "echo 'Stream #0:0: Video: h264, yuv420p, 64x48, 1 fps'\n");
  // Written files are not executable by themselves, and the script has to be started as a program.
  std::filesystem::permissions(folder.File("ffmpeg"), std::filesystem::perms::owner_all);
}

// A file that does not exist yet gives an empty list, so tests can poll the log before the first
// start has created it.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(JobListTest, ProbesRunInAddOrderNeverMoreThanTheLimitAtOnce) {
  for (size_t limit : {1u, 2u}) {
    SCOPED_TRACE(limit);
    TestFolder folder;
    WriteGatedConverter(folder);
    convert_test::RecordingTarget target;
    convert::JobList jobs(target, limit);
    // Starts the probe as soon as a job is announced, from within the import, so the order of
    // adding is also the order of queueing. It is set before ImportPaths so that no announcement
    // is missed.
    target.onMessage = [&jobs](uint32_t message, intptr_t, intptr_t lParam) {
      if (message == app::kMsgJobAdded) jobs.StartProbe(reinterpret_cast<convert::ConversionJob*>(lParam));
    };
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) paths.push_back(folder.Write("in/clip" + std::to_string(i) + ".mp4", "x"));
    jobs.ImportPaths(paths);
    // Imports are waited for first because they are what starts the probes. The other way round,
    // the wait for probes could end before the last one was queued.
    jobs.WaitForImports();
    jobs.WaitForProbes();

    ASSERT_EQ(target.CountOf(app::kMsgProbeEnded), 6);
    for (const auto& job : jobs.Snapshot()) {
      EXPECT_TRUE(job->Probed());
      EXPECT_EQ(job->Duration(), "00:00:07");
      EXPECT_EQ(job->Resolution(), "64x48");
      EXPECT_NE(job->PreviewPath().find("PRE"), std::string::npos);
    }
    std::vector<std::string> firstStarts;
    int most = 0;
    for (const std::string& line : Lines(folder.File("starts.log"))) {
      std::istringstream fields(line);
      std::string word, input;
      int running = 0;
      fields >> word >> input >> running;
      most = std::max(most, running);
      // An input may appear on several lines, so only its first start counts for the order.
      if (std::find(firstStarts.begin(), firstStarts.end(), input) == firstStarts.end()) firstStarts.push_back(input);
    }
    EXPECT_LE(most, static_cast<int>(limit));
    // One at a time, the probes (the input is the command's second argument) follow the
    // order in which the jobs were added.
    if (limit == 1) {
      EXPECT_EQ(firstStarts, paths);
    }
  }
}

TEST(JobListTest, AJobRemovedDuringItsProbeLivesUntilTheProbeHasReported) {
  TestFolder folder;
  WriteGatedConverter(folder);
  folder.Write("gate", "");
  convert_test::RecordingTarget target;
  convert::JobList jobs(target, 2);
  // Both jobs are handed over without a copy kept here, since an owner in the test would keep the
  // job alive and hide what is being checked.
  jobs.AddJob(std::make_shared<convert::ConversionJob>(folder.Write("a.mp4", "x"), 1));
  jobs.AddJob(std::make_shared<convert::ConversionJob>(folder.Write("b.mp4", "x"), 1));
  std::weak_ptr<convert::ConversionJob> first = jobs.JobAt(0);
  convert::ConversionJob* firstRaw = first.lock().get();
  // The gate keeps this probe running, and the loop below waits until the script has really
  // started. Removing the job earlier could catch it while still queued.
  jobs.StartProbe(firstRaw);
  while (Lines(folder.File("starts.log")).empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  EXPECT_TRUE(jobs.Remove(firstRaw));
  // A second removal finds nothing and says so.
  EXPECT_FALSE(jobs.Remove(firstRaw));
  EXPECT_FALSE(jobs.Contains(firstRaw));
  EXPECT_FALSE(first.expired());  // the running probe still holds it
  std::filesystem::remove(folder.File("gate"));
  jobs.WaitForProbes();

  const auto ended = target.Messages(app::kMsgProbeEnded);
  ASSERT_EQ(ended.size(), 1u);
  // The removed job is still reported, under the same address, which is valid because the probe
  // owns the job until then.
  EXPECT_EQ(ended[0].lParam, reinterpret_cast<intptr_t>(firstRaw));
  // Once the probe has reported, its hold was the last one.
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(jobs.Count(), 1u);
}

TEST(JobListTest, DestroyingAJobDeletesItsPreviewButNeverTheSource) {
  TestFolder folder;
  convert_test::LinkConverter(folder.Path());
  const std::string clip = folder.File("clip.mp4");
  ASSERT_TRUE(convert_test::MakeClip(clip, "64x48"));
  convert_test::RecordingTarget target;
  convert::JobList jobs(target);
  // Two jobs on one source: each gets a preview of its own, while both share the source's
  // identity.
  jobs.AddJob(std::make_shared<convert::ConversionJob>(clip, 10, convert::IdentityOfFile(clip)));
  jobs.AddJob(std::make_shared<convert::ConversionJob>(clip, 10, convert::IdentityOfFile(clip)));
  jobs.StartProbe(jobs.JobAt(0).get());
  jobs.StartProbe(jobs.JobAt(1).get());
  jobs.WaitForProbes();
  // The paths are copied now because the jobs that know them are about to go.
  const std::string preview = jobs.JobAt(0)->PreviewPath();
  const std::string otherPreview = jobs.JobAt(1)->PreviewPath();
  ASSERT_TRUE(std::filesystem::exists(preview));
  ASSERT_TRUE(std::filesystem::exists(convert::PreviewReservationPath(preview)));
  EXPECT_TRUE(jobs.ContainsSourceFile(convert::IdentityOfFile(clip)));

  // The temporary pointer from JobAt lives until the end of this statement, so the job is
  // destroyed by the time the next line looks for its files.
  jobs.Remove(jobs.JobAt(0).get());
  EXPECT_FALSE(std::filesystem::exists(preview));
  EXPECT_FALSE(std::filesystem::exists(convert::PreviewReservationPath(preview)));
  EXPECT_TRUE(jobs.ContainsSourceFile(convert::IdentityOfFile(clip)));  // the second job still lists it
  jobs.Clear();
  EXPECT_EQ(jobs.Count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(otherPreview));
  EXPECT_FALSE(jobs.ContainsSourceFile(convert::IdentityOfFile(clip)));
  // Both jobs are gone by now, and only the files made for them may have gone with them.
  EXPECT_TRUE(std::filesystem::exists(clip));
}

TEST(JobListTest, QueuedProbesOfRemovedJobsAreSkipped) {
  TestFolder folder;
  WriteGatedConverter(folder);
  folder.Write("gate", "");
  convert_test::RecordingTarget target;
  // With one probe at a time, the first job is held at the gate while the other two wait in the
  // queue.
  convert::JobList jobs(target, 1);
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) {
    jobs.AddJob(std::make_shared<convert::ConversionJob>(folder.Write(name, "x"), 1));
  }
  for (const auto& job : jobs.Snapshot()) jobs.StartProbe(job.get());
  while (Lines(folder.File("starts.log")).empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Position 1 is b.mp4, whose probe is queued but not started.
  jobs.Remove(jobs.JobAt(1).get());
  std::filesystem::remove(folder.File("gate"));
  jobs.WaitForProbes();
  // Two ends, for a.mp4 and c.mp4: a job removed while queued is not even reported.
  EXPECT_EQ(target.CountOf(app::kMsgProbeEnded), 2);
  for (const std::string& line : Lines(folder.File("starts.log"))) EXPECT_EQ(line.find("b.mp4"), std::string::npos);
}

TEST(JobListTest, CancelAllEndsImportsAndProbesSoTheListGoesAwayAtOnce) {
  TestFolder folder;
  convert_test::LinkConverter(folder.Path());
  // The real converter opening a pipe nobody writes to waits for ever: a probe that hangs.
  std::filesystem::create_directories(folder.File("in"));
  const std::string pipe = folder.File("in/pipe.mp4");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Spreads 300 files over ten folders, f0, f10, f20 and so on in folder 0.
  for (int i = 0; i < 300; ++i) folder.Write("tree/" + std::to_string(i % 10) + "/f" + std::to_string(i) + ".mp4", "x");

  convert_test::RecordingTarget target;
  std::atomic<bool> slowWindow{false};
  // A window that takes a while over each added row keeps the import running.
  target.onMessage = [&](uint32_t message, intptr_t, intptr_t) {
    if (message == app::kMsgJobAdded && slowWindow.load()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  // Held by pointer so that the test can choose the moment of destruction and time it.
  auto jobs = std::make_unique<convert::JobList>(target, 2);
  // With a limit of 2, two of these probes hang on the pipe and 998 stay queued behind them.
  for (int i = 0; i < 1000; ++i) jobs->AddJob(std::make_shared<convert::ConversionJob>(pipe, 0));
  for (const auto& job : jobs->Snapshot()) jobs->StartProbe(job.get());
  // Switched on only for the import, so that the delay cannot apply to the thousand jobs added
  // above. At 20 ms a row, the 300 files need at least 6 seconds.
  slowWindow.store(true);
  jobs->ImportPaths({folder.File("tree")});
  ASSERT_TRUE(convert_test::WaitUntil([&] {
    // Both probe places are taken and the import has added at least two files, so the cancel below
    // meets all three kinds of work: running probes, queued probes and an import.
    return convert_test::ChildProcessesNamed("ffmpeg").size() == 2 && jobs->Count() > 1001;
  }));

  const auto start = std::chrono::steady_clock::now();
  jobs->CancelAll();
  // Read before the list is destroyed. A full import would have brought it to 1000 + 300.
  const size_t listed = jobs->Count();
  jobs.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  EXPECT_TRUE(convert_test::ChildProcessesNamed("ffmpeg").empty());
  EXPECT_LT(listed, 1300u);  // the import stopped early
  // Cancelled probes send no end message, whether they were running or queued.
  EXPECT_EQ(target.CountOf(app::kMsgProbeEnded), 0);
}

}  // namespace
