/*
 * Runs whole conversion batches through the scheduler and checks what is left behind: job states,
 * output files, posted messages, notices and summary texts. The fixture builds a job list over a
 * recording message target, points the settings at a temporary folder holding one script, and
 * hands out requests that write to "out/" below it. RunBatch returns the summary to its caller,
 * while StartBatch needs a later Wait and leaves the test free to act in between. Some tests put a
 * shell script in the converter's place, so that arguments and process counts can be read back
 * from files; others link the real converter and inspect its media output. Hooks on the message
 * target let a test add, retry or cancel jobs at an exact point of a running batch.
 */
#include "convert/BatchScheduler.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "convert/FileImport.h"
#include "convert/JobList.h"
#include "convert/PartialOutput.h"
#include "convert/WholeOutput.h"
#include "platform/CodePage.h"
#include "platform/ProcessPriority.h"
#include "script/ScriptHost.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

// Collects the program's notices in memory instead of showing them. The mutex covers both lists
// because workers may report while another thread reads; the getters therefore return copies taken
// under the lock.
class RecordingNotices : public app::NotifyHandler {
 public:
  void ShowStatusLine(const std::string& text) override {
    std::lock_guard<std::mutex> guard(lock);
    statusLines.push_back(text);
  }
  // Balloon texts are dropped, so a test that expects a notice can find it only among the status
  // lines or the boxes.
  void ShowBalloon(const std::string&) override {}
  void ShowMessageBox(const std::string& text) override {
    std::lock_guard<std::mutex> guard(lock);
    boxes.push_back(text);
  }
  std::vector<std::string> StatusLines() {
    std::lock_guard<std::mutex> guard(lock);
    return statusLines;
  }
  std::vector<std::string> statusLines;
  std::vector<std::string> Boxes() {
    std::lock_guard<std::mutex> guard(lock);
    return boxes;
  }
  std::mutex lock;
  std::vector<std::string> boxes;
};

// A stand-in converter: notes its arguments (one per line, a blank line after each
// run) and how many of it ran at its start, takes a moment, writes its output (the
// argument before the final "-y"), as a real one does even when it fails, and ends with
// the given status.
void WriteRecordingConverter(const TestFolder& folder, int exitStatus = 0) {
  // The loop trails one argument behind: when it reaches the final "-y", out receives the argument
  // before it, the output path. The marker in "running" is made before the count is taken, so a
  // run counts itself, and the sleep makes parallel runs overlap. Files named after the shell's
  // process id keep simultaneous runs from writing into each other. The line on stderr is what a
  // failed job is later expected to carry as its error text.
  folder.Write("ffmpeg",
               "#!/bin/sh\n"
               "d=$(dirname \"$0\")\n"
               "out=; prev=; for a in \"$@\"; do out=$prev; prev=$a; done\n"
               "printf written > \"$out\"\n"
               "mkdir -p \"$d/running\"\n"
               "touch \"$d/running/$$\"\n"
               "ls \"$d/running\" | wc -l >> \"$d/counts.log\"\n"
               "sleep 0.3\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/run.$$\"\n"
               "rm -f \"$d/running/$$\"\n"
               "echo 'converter says no' >&2\n"
               "exit " + std::to_string(exitStatus) + "\n");
  // The script is started as a program, so it needs the execute permission in addition to being
  // readable.
  std::filesystem::permissions(folder.File("ffmpeg"), std::filesystem::perms::owner_all);
}

// Every recorded run's argument vector.
std::vector<std::vector<std::string>> Runs(const TestFolder& folder) {
  // Directory order is unspecified, so the runs come back in no particular order. Callers compare
  // counts or sets, or look at a single run.
  std::vector<std::vector<std::string>> runs;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    // rfind with position 0 tests for a prefix only. The dot matters: "run.123" passes, while the
    // "running" folder does not.
    if (entry.path().filename().string().rfind("run.", 0) != 0) continue;
    std::ifstream in(entry.path());
    std::vector<std::string> arguments;
    // One line is one argument, so an empty argument survives as an empty string, while an
    // argument with a line break in it would be read as two.
    for (std::string line; std::getline(in, line);) arguments.push_back(line);
    runs.push_back(arguments);
  }
  return runs;
}

// Names of the files in a folder (none when it does not exist).
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  // With an error code passed in, a missing folder gives an iterator that is already at its end,
  // so the loop is skipped and the result is empty instead of an exception.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorting makes the result comparable with a literal list, whatever order the file system gives.
  std::sort(names.begin(), names.end());
  return names;
}

// True once a converter has put bytes into a hidden output, which tells a conversion that is under
// way from one that has just been started. The folder must end with a slash, because the names are
// appended to it directly.
bool HoldsHiddenOutput(const std::string& folder) {
  for (const std::string& name : FilesIn(folder)) {
    if (name.front() == '.' && name.find(".part-") != std::string::npos &&
        std::filesystem::file_size(folder + name) > 0) {
      return true;
    }
  }
  return false;
}

// True when the text holds a character of the CJK blocks (as UTF-8).
bool HasCjk(const std::string& utf8) {
  // In UTF-16 each character of these blocks is a single unit, so plain range checks suffice. The
  // second range takes in full-width punctuation such as U+FF0C, the comma of the Chinese texts.
  const std::u16string text = platform::Utf8ToUtf16(utf8);
  return std::any_of(text.begin(), text.end(), [](char16_t c) {
    return (c >= 0x3000 && c <= 0x9fff) || (c >= 0xff00 && c <= 0xffef);
  });
}

// The settings, the script catalogue and the script state belong to the process; each
// test starts from a clean one.
class BatchSchedulerTest : public ::testing::Test {
 protected:
  // The old settings go first, so that LoadSettings fills a new instance; UseScript then overrides
  // the data folder and the script list that loading left there. A test that needs another script
  // calls UseScript again.
  void SetUp() override {
    app::DestroySettings();
    app::Settings().LoadSettings();
    app::SetNotifyHandler(&notices);
    UseScript("function getparam() return '', 0 end\n");
  }
  void TearDown() override {
    // The handler is a member of the fixture, so it is unregistered here, while it still exists;
    // otherwise the program would keep a pointer to a destroyed object.
    app::SetNotifyHandler(nullptr);
    app::DestroySettings();
  }

  // Makes the given source the only script: the file "test.txt" in the data folder and a catalogue
  // entry named "test" belong together. The settings lock is held while both fields change, so a
  // reader that takes the same lock sees the folder and the list as a pair. It can be called
  // repeatedly within a test, each call replacing the script before it.
  void UseScript(const std::string& source) {
    folder.Write("data/test.txt", source);
    std::lock_guard<std::mutex> guard(app::Settings().lock);
    app::Settings().dataDirectory = folder.File("data/");
    app::Settings().scripts = {app::ScriptEntry{"test", "", "1", "", "", ""}};
  }

  // Puts a job in the list and returns it. A relative path is first created below the test folder
  // with the text "source", which is enough for the recording converter but is not media. A path
  // starting with "/" is used as it stands and must name a file the caller has already made.
  std::shared_ptr<convert::ConversionJob> Add(convert::JobList& jobs, const std::string& relative,
                                              const std::string& resolution = "") {
    const std::string path = relative.front() == '/' ? relative : folder.Write(relative, "source");
    // The file has to exist by now, since its identity is taken from the file itself.
    auto job = std::make_shared<convert::ConversionJob>(path, 6, convert::IdentityOfFile(path));
    // Probe results are set before the job enters the list, so whoever learns of the job from the
    // list finds its resolution in place.
    if (!resolution.empty()) job->SetProbeResults("00:00:01", resolution, "");
    jobs.AddJob(job);
    return job;
  }

  // A request for the test's own "out/" folder, whose trailing slash lets file names be appended
  // directly. The defaults describe an MP4 target with no resolution chosen; tests for audio pass
  // tab 1 with "MP3".
  convert::BatchRequest Request(int workers, int tab = 0, const std::string& title = "MP4",
                                const std::string& resolution = "") {
    convert::BatchRequest request;
    request.selection.tab = tab;
    request.selection.categoryTitle = title;
    request.selection.resolution = resolution;
    request.outputFolder = folder.File("out/");
    request.workerCount = workers;
    return request;
  }

  // Members are destroyed in reverse order, so the folder outlives the other two. The job lists
  // and schedulers are locals of the test bodies and end before all three.
  TestFolder folder;
  RecordingNotices notices;
  convert_test::RecordingTarget target;
};

// StartBatch returns while the workers run, so the results may be read only after Wait.
TEST_F(BatchSchedulerTest, FiveJobsThreeWorkersEachConvertedOnceNeverMoreThanThreeAtOnce) {
  WriteRecordingConverter(folder);
  convert::JobList jobs(target);
  for (int i = 0; i < 5; ++i) Add(jobs, "in/clip" + std::to_string(i) + ".avi");
  convert::BatchScheduler scheduler(jobs);
  ASSERT_TRUE(scheduler.StartBatch(Request(3)));
  scheduler.Wait();
  EXPECT_FALSE(scheduler.Running());

  std::map<std::string, int> inputs;
  // Argument 1 is the path that follows "-i". Five distinct keys, each counted once, show that no
  // job was left out and that no two workers took the same one.
  for (const auto& run : Runs(folder)) ++inputs[run.at(1)];
  ASSERT_EQ(inputs.size(), 5u);
  for (const auto& [input, times] : inputs) EXPECT_EQ(times, 1) << input;
  std::ifstream counts(folder.File("counts.log"));
  // Every run logged how many markers it saw at its start, so a fourth simultaneous converter
  // would have logged a 4.
  for (int running; counts >> running;) EXPECT_LE(running, 3);

  for (const auto& job : jobs.Snapshot()) EXPECT_EQ(job->State(), convert::kJobConverted);
  std::vector<convert_test::RecordedMessage> messages;
  // Adding the jobs already posted messages before the batch began. They are left out so that
  // index 0 is the first message of the batch itself.
  for (const auto& m : target.Messages()) {
    if (m.message != app::kMsgJobAdded) messages.push_back(m);
  }
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, app::kMsgStatusText);
  EXPECT_EQ(messages[0].wParam, 1);
  // Message texts travel in the ANSI code page, so the UTF-8 literal is converted before it is
  // compared.
  EXPECT_EQ(messages[0].text, platform::Utf8ToAnsi("正在转换，请稍等……"));
  EXPECT_EQ(messages[1].message, app::kMsgConvertBegin);
  // A begin or end message with wParam -1 speaks for the whole batch, while 0 marks one for a
  // single job; the counting loop below relies on this difference.
  EXPECT_EQ(messages[1].wParam, -1);
  EXPECT_EQ(messages.back().message, app::kMsgConvertEnd);
  EXPECT_EQ(messages.back().wParam, -1);
  int begun = 0, ended = 0;
  for (const auto& m : messages) {
    if (m.wParam != 0) continue;
    if (m.message == app::kMsgConvertBegin) {
      ++begun;
      EXPECT_EQ(m.jobState, convert::kJobConverting);
    }
    if (m.message == app::kMsgConvertEnd) {
      ++ended;
      EXPECT_EQ(m.jobState, convert::kJobConverted);
    }
  }
  EXPECT_EQ(begun, 5);
  EXPECT_EQ(ended, 5);
}

// With zero workers the batch still posts its begin and its end, so an interface that waits for
// the end is not left hanging, but no job leaves the waiting state.
TEST_F(BatchSchedulerTest, NoWorkersEndsAtOnceWithNothingTouched) {
  WriteRecordingConverter(folder);
  convert::JobList jobs(target);
  Add(jobs, "a.avi");
  convert::BatchScheduler scheduler(jobs);
  const convert::BatchSummary summary = scheduler.RunBatch(Request(0));
  EXPECT_EQ(summary.converted, 0);
  EXPECT_EQ(summary.failed, 0);
  EXPECT_EQ(jobs.JobAt(0)->State(), convert::kJobWaiting);
  EXPECT_TRUE(Runs(folder).empty());
  // One message is the batch's own begin; a job that had started would have added a second.
  EXPECT_EQ(target.CountOf(app::kMsgConvertBegin), 1);
  EXPECT_EQ(target.CountOf(app::kMsgConvertEnd), 1);
  // rfind from position 0 returns 0 only when the text starts with the phrase. The elapsed time
  // after it varies and is left unchecked.
  EXPECT_EQ(convert::SummaryText(summary).rfind(platform::Utf8ToAnsi("全部转换完成，用时："), 0), 0u);
}

// The title passes three layers of quoting. The C++ literal yields Lua source with a doubled
// backslash before each inner quote, Lua turns that into \"b\" inside a quoted word, and the
// Windows rules then strip the outer quotes and keep the inner ones, giving title=a "b" as one
// argument.
TEST_F(BatchSchedulerTest, ScriptArgumentsAreSplitLikeWindowsAndAFileNameStaysOneArgument) {
  WriteRecordingConverter(folder);
  // The variable "seen" is global in the script, so a second getparam call in the same state would
  // make the text longer; the single group in the expected arguments shows exactly one call.
  // math.type proves that the version arrives as an integer, "integer101", and not as a float.
  UseScript(
      "function getparam(v, src, dst, res)\n"
      "  seen = (seen or '') .. src .. '|' .. dst .. '|' .. res .. '|' .. math.type(v) .. v\n"
      "  return '-vf \"scale=1:2, x\" -metadata title=\"a \\\\\"b\\\\\"\" ' .. seen, 101\n"
      "end\n");
  convert::JobList jobs(target);
  Add(jobs, "in/it's \"odd\" -y.avi");
  convert::BatchScheduler scheduler(jobs);
  scheduler.RunBatch(Request(1, 0, "MKV", "640x480"));

  auto runs = Runs(folder);
  ASSERT_EQ(runs.size(), 1u);
  // Four leading arguments (-i, the input, -threads, 2), five from the script, the output and "-y"
  // make eleven, which puts the output at index 9.
  ASSERT_EQ(runs[0].size(), 11u);
  // The converter writes to a hidden name beside the output, with the output's extension.
  const std::string written = runs[0][9];
  // Part of the hidden name cannot be predicted, so it is swapped for a fixed word to compare the
  // whole vector at once; the name's fixed beginning and its extension are checked separately.
  runs[0][9] = "<output>";
  EXPECT_EQ(runs[0], (std::vector<std::string>{"-i", folder.File("in/it's \"odd\" -y.avi"), "-threads", "2", "-vf",
                                               "scale=1:2, x", "-metadata", "title=a \"b\"", "AVI|MKV|640x480|integer101",
                                               "<output>", "-y"}));
  EXPECT_EQ(written.rfind(folder.File("out/.it's \"odd\" -y.part-"), 0), 0u) << written;
  EXPECT_EQ(written.substr(written.size() - 4), ".MKV");
  // After a successful run the hidden name is gone and the bytes stand under the final name.
  EXPECT_FALSE(std::filesystem::exists(written));
  EXPECT_EQ(TestFolder::Read(folder.File("out/it's \"odd\" -y.MKV")), "written");
  EXPECT_TRUE(notices.Boxes().empty());
}

// Version 101 is accepted elsewhere in these tests; 102 is refused with a warning, and the
// script's answer gives way to built-in arguments.
TEST_F(BatchSchedulerTest, NewerCoreVersionWarnsAndFallsBackToTheBuiltInSize) {
  WriteRecordingConverter(folder);
  UseScript("function getparam() return '', 102 end\n");
  convert::JobList jobs(target);
  Add(jobs, "a.avi", "1920x1080");
  Add(jobs, "b.avi", "1920x1080");
  convert::BatchScheduler scheduler(jobs);
  scheduler.RunBatch(Request(2, 0, "MP4", "640x480"));

  const std::string warning = platform::Utf8ToAnsi("软件内核有升级，当前版本较老，请重新下载软件安装！");
  // The warning comes once per job, not once per batch, hence two equal boxes for two jobs.
  EXPECT_EQ(notices.Boxes(), (std::vector<std::string>{warning, warning}));
  for (const auto& run : Runs(folder)) {
    ASSERT_EQ(run.size(), 10u);
    // Arguments 4 to 7 lie between the fixed start and the output. The size keeps the source's
    // shape within the chosen 640x480: 640 * 1080 / 1920 = 360, so 640x360 is passed.
    EXPECT_EQ(std::vector<std::string>(run.begin() + 4, run.begin() + 8),
              (std::vector<std::string>{"-s", "640x360", "-b:v", "1500k"}));
  }
  for (const auto& job : jobs.Snapshot()) EXPECT_EQ(job->State(), convert::kJobConverted);
}

// Loading this script succeeds, and only the call fails, because the global getparam is nil. The
// Lua error therefore contains "nil" and is reported for each job, which then converts with the
// built-in arguments.
TEST_F(BatchSchedulerTest, ScriptWithoutGetparamReportsEveryJobAndStillConverts) {
  WriteRecordingConverter(folder);
  UseScript("x = 1\n");
  convert::JobList jobs(target);
  Add(jobs, "a.avi");
  Add(jobs, "b.mkv");
  convert::BatchScheduler scheduler(jobs);
  const convert::BatchSummary summary = scheduler.RunBatch(Request(2, 1, "MP3", "Stereo"));

  const auto boxes = notices.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const std::string& box : boxes) EXPECT_NE(box.find("nil"), std::string::npos) << box;
  EXPECT_EQ(summary.converted, 2);
  // An audio target's channel text is no size: input, threads and output only.
  for (const auto& run : Runs(folder)) EXPECT_EQ(run.size(), 6u);
}

// Names are unique across the batch even though the sources come from different folders and two
// workers run at once.
TEST_F(BatchSchedulerTest, OutputNamesNeverCollideWithinABatchNorOverwriteASource) {
  WriteRecordingConverter(folder);
  convert::JobList jobs(target);
  Add(jobs, "in/a.avi");
  Add(jobs, "in/a.mkv");
  Add(jobs, "other/a.mov");
  // The output folder holds a listed source with the target's name.
  Add(jobs, "out/b.MP4");
  Add(jobs, "out/b.avi");
  convert::BatchScheduler scheduler(jobs);
  scheduler.RunBatch(Request(2));

  std::vector<std::string> outputs;
  for (const auto& job : jobs.Snapshot()) outputs.push_back(job->OutputPath());
  const std::string out = folder.File("out/");
  // The three "a" sources take a, a (2) and a (3) in list order. "out/b.MP4" is itself a listed
  // source, so that name is barred even to its own conversion, which gets b (2); b.avi then gets b
  // (3).
  EXPECT_EQ(outputs, (std::vector<std::string>{out + "a.MP4", out + "a (2).MP4", out + "a (3).MP4", out + "b (2).MP4",
                                               out + "b (3).MP4"}));
  EXPECT_EQ(TestFolder::Read(folder.File("out/b.MP4")), "source");

  // A later batch gives every job the same name again, so it replaces its own output.
  scheduler.RunBatch(Request(2));
  std::vector<std::string> again;
  for (const auto& job : jobs.Snapshot()) again.push_back(job->OutputPath());
  EXPECT_EQ(again, outputs);
}

// Covers two ways to fail: a converter that cannot be started, where the error must name the path
// that was tried, and one that runs but returns a non-zero status, where its stderr text becomes
// the job's error.
TEST_F(BatchSchedulerTest, FailuresAreReportedAsFailedWithTheConvertersWords) {
  // No converter at all.
  convert::JobList jobs(target);
  Add(jobs, "a.avi");
  Add(jobs, "b.avi");
  convert::BatchScheduler scheduler(jobs);
  convert::BatchSummary summary = scheduler.RunBatch(Request(2));
  EXPECT_EQ(summary.converted, 0);
  EXPECT_EQ(summary.failed, 2);
  for (const auto& job : jobs.Snapshot()) {
    EXPECT_EQ(job->State(), convert::kJobFailed);
    EXPECT_NE(job->ErrorText().find(folder.File("ffmpeg")), std::string::npos) << job->ErrorText();
  }
  for (const auto& m : target.Messages(app::kMsgConvertEnd)) {
    // Only the messages for single jobs carry a job state worth checking; the batch's own end has
    // wParam -1.
    if (m.wParam == 0) {
      EXPECT_EQ(m.jobState, convert::kJobFailed);
    }
  }
  EXPECT_NE(convert::SummaryText(summary).find("2"), std::string::npos);

  // A converter that ends with a non-zero status, both jobs retried.
  WriteRecordingConverter(folder, 1);
  // A failed job is not picked up by the next batch on its own. Requeue(true) puts it back to
  // waiting, and its result is asserted because the second batch would otherwise have nothing to
  // do.
  for (const auto& job : jobs.Snapshot()) ASSERT_TRUE(job->Requeue(true));
  summary = scheduler.RunBatch(Request(1));
  EXPECT_EQ(summary.failed, 2);
  // The comparison is exact, so the line break that echo wrote must have been trimmed.
  EXPECT_EQ(jobs.JobAt(0)->ErrorText(), "converter says no");
  EXPECT_EQ(jobs.JobAt(0)->ExitStatus(), 1);
}

// The list may grow while a batch runs. The second clip is added from inside the first job's begin
// message, and the single worker must still find it before the batch ends.
TEST_F(BatchSchedulerTest, RealConversionPostsProgressAndJobsAddedDuringTheBatchAreConverted) {
  convert_test::LinkConverter(folder.Path());
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/one.mp4"), "160x90", 3));
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/two.mp4"), "160x90", 1));
  convert::JobList jobs(target);
  Add(jobs, folder.File("in/one.mp4"), "160x90");
  bool added = false;
  target.onMessage = [&](uint32_t message, intptr_t wParam, intptr_t) {
    if (message == app::kMsgConvertBegin && wParam == 0 && !added) {
      // The flag is set before Add, and the second job's own begin message finds it set, so just
      // one job is added.
      added = true;
      Add(jobs, folder.File("in/two.mp4"));
    }
  };
  UseScript("function getparam() return '-c:v mpeg4 -c:a aac -f mp4', 101 end\n");
  convert::BatchScheduler scheduler(jobs);
  const convert::BatchSummary summary = scheduler.RunBatch(Request(1));
  EXPECT_EQ(summary.converted, 2);
  EXPECT_TRUE(std::filesystem::exists(folder.File("out/two.MP4")));

  const auto progress = target.Messages(app::kMsgConvertProgress);
  ASSERT_FALSE(progress.empty());
  // Progress messages identify their job by its address in lParam, which allows the first job's
  // values to be separated from the second's.
  const intptr_t first = reinterpret_cast<intptr_t>(jobs.JobAt(0).get());
  int last = -1;
  for (const auto& m : progress) {
    if (m.lParam != first) continue;
    // Progress may repeat a value but must not fall. Starting from -1 accepts a first value of 0,
    // and also makes the final check for 100 fail if the first job posted nothing.
    EXPECT_GE(m.wParam, last);
    last = static_cast<int>(m.wParam);
  }
  EXPECT_EQ(last, 100);

  // Unreadable input: the converter's own reason stays with the job.
  Add(jobs, "in/junk.mp4");
  scheduler.RunBatch(Request(1));
  EXPECT_EQ(jobs.JobAt(2)->State(), convert::kJobFailed);
  EXPECT_NE(jobs.JobAt(2)->ErrorText().find("Invalid data"), std::string::npos) << jobs.JobAt(2)->ErrorText();
}

// The estimate travels in wParam as remaining seconds, with -1 as the lowest value allowed. At
// least one real figure must appear, the last must be 0, and none may follow the batch's end
// message.
TEST_F(BatchSchedulerTest, ARealBatchPostsItsRemainingTimeDownToNothingBeforeItEnds) {
  convert_test::LinkConverter(folder.Path());
  convert::JobList jobs(target);
  for (const char* name : {"one", "two", "three"}) {
    ASSERT_TRUE(convert_test::MakeClip(folder.File(std::string("in/") + name + ".mp4"), "160x90", 3));
    Add(jobs, folder.File(std::string("in/") + name + ".mp4"), "160x90");
  }
  UseScript("function getparam() return '-c:v mpeg4 -c:a aac -f mp4', 101 end\n");
  convert::BatchScheduler scheduler(jobs);
  EXPECT_EQ(scheduler.RunBatch(Request(1)).converted, 3);

  std::vector<intptr_t> estimates;
  bool afterEnd = false;
  for (const auto& m : target.Messages()) {
    // The messages are walked in posting order, so once this is set, any later estimate came too
    // late.
    if (m.message == app::kMsgConvertEnd && m.wParam == -1) afterEnd = true;
    if (m.message != app::kMsgBatchEstimate) continue;
    EXPECT_FALSE(afterEnd) << "an estimate after the batch's end";
    EXPECT_GE(m.wParam, -1);
    estimates.push_back(m.wParam);
  }
  // At the latest the first converted job gives a speed; the last one leaves nothing.
  ASSERT_GE(estimates.size(), 3u);
  EXPECT_GE(*std::max_element(estimates.begin(), estimates.end()), 0);
  EXPECT_EQ(estimates.back(), 0);
  for (const auto& job : jobs.Snapshot()) EXPECT_LT(job->RemainingSeconds(), 0) << "ended jobs have no time left";
}

// Holds the second job inside its begin message while the first converter is running, then
// cancels. This shows that Cancel returns while a worker is stuck, that Wait then sees both jobs
// end, and that neither processes nor partial files remain.
TEST_F(BatchSchedulerTest, CancelKillsRunningConvertersRemovesTheirOutputsAndPutsTheJobsBackToWaiting) {
  convert_test::LinkConverter(folder.Path());
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/a.mp4"), "160x90", 30));
  std::filesystem::copy_file(folder.File("in/a.mp4"), folder.File("in/b.mp4"));
  std::filesystem::copy_file(folder.File("in/a.mp4"), folder.File("in/c.mp4"));
  // The realtime filter makes the converter take as long as the clip plays; no "-f": the
  // hidden output name must still tell the format.
  UseScript("function getparam() return '-vf realtime -c:v mpeg4 -c:a aac', 101 end\n");
  convert::JobList jobs(target);
  for (const char* name : {"a", "b", "c"}) Add(jobs, folder.File(std::string("in/") + name + ".mp4"), "160x90");

  // The second job's start keeps the "interface" busy until the stop has been asked for:
  // a stop that waited for the workers would never return.
  std::mutex gateLock;
  std::condition_variable gateChanged;
  bool secondBlocked = false, released = false;
  // Atomic because two workers may report their begins at the same moment; the other flags are
  // guarded by gateLock.
  std::atomic<int> begun{0};
  convert::BatchSummary summary;
  target.onMessage = [&](uint32_t message, intptr_t wParam, intptr_t lParam) {
    // StartBatch hands back no summary, so it is taken from the batch's end message. The message
    // carries only a pointer, so the contents are copied while the call lasts.
    if (message == app::kMsgConvertEnd && wParam == -1) summary = *reinterpret_cast<convert::BatchSummary*>(lParam);
    // The conditions are evaluated left to right, so the counter grows only for begins of single
    // jobs. The first and any third begin return at once; the second goes on to the gate.
    if (message != app::kMsgConvertBegin || wParam != 0 || ++begun != 2) return;
    std::unique_lock<std::mutex> lock(gateLock);
    secondBlocked = true;
    gateChanged.notify_all();
    // The predicate keeps the worker here through spurious wakeups and lets it pass if the release
    // came before the wait.
    gateChanged.wait(lock, [&] { return released; });
  };

  convert::BatchScheduler scheduler(jobs);
  ASSERT_TRUE(scheduler.StartBatch(Request(2)));
  {
    std::unique_lock<std::mutex> lock(gateLock);
    gateChanged.wait(lock, [&] { return secondBlocked; });
  }
  // Cancelling only after bytes have reached the hidden file makes the later check of the empty
  // folder meaningful: there was something to remove.
  ASSERT_TRUE(convert_test::WaitUntil([&] { return HoldsHiddenOutput(folder.File("out/")); }));
  // One process, not two, because the second job is held at its begin message before its converter
  // starts.
  EXPECT_EQ(convert_test::ChildProcessesNamed("ffmpeg").size(), 1u);

  // Cancel runs on a thread of its own so that a hang shows up as a timeout instead of blocking
  // the test before it can open the gate.
  auto cancelled = std::async(std::launch::async, [&] { scheduler.Cancel(); });
  EXPECT_EQ(cancelled.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  {
    std::lock_guard<std::mutex> lock(gateLock);
    // The gate is opened even when the check above has failed, so the blocked worker can finish
    // and Wait can return.
    released = true;
  }
  gateChanged.notify_all();
  scheduler.Wait();

  EXPECT_TRUE(convert_test::ChildProcessesNamed("ffmpeg").empty());
  EXPECT_EQ(FilesIn(folder.File("out/")), std::vector<std::string>{});
  for (const auto& job : jobs.Snapshot()) EXPECT_EQ(job->State(), convert::kJobWaiting) << job->path;
  int ended = 0;
  for (const auto& m : target.Messages(app::kMsgConvertEnd)) {
    if (m.wParam != 0) continue;
    ++ended;
    EXPECT_EQ(m.jobState, convert::kJobWaiting);
  }
  // The third job never started.
  EXPECT_EQ(begun.load(), 2);
  EXPECT_EQ(ended, 2);
  // Both begun jobs count as stopped, including the one held at its start. The third job had not
  // begun and is counted nowhere.
  EXPECT_EQ(summary.stopped, 2);
  EXPECT_TRUE(summary.cutShort);
  EXPECT_EQ(summary.converted, 0);
  EXPECT_EQ(summary.failed, 0);

  // A batch started after the stop converts again (the stop belonged to the last batch).
  UseScript("function getparam() return '-t 0.5 -c:v mpeg4 -c:a aac', 101 end\n");
  target.onMessage = nullptr;
  const convert::BatchSummary again = scheduler.RunBatch(Request(2));
  EXPECT_EQ(again.converted, 3);
  EXPECT_FALSE(again.cutShort);
  EXPECT_EQ(FilesIn(folder.File("out/")), (std::vector<std::string>{"a.MP4", "b.MP4", "c.MP4"}));
}

// The converter writes to a hidden name, so an attempt that breaks off midway does not touch the
// finished file of an earlier one.
TEST_F(BatchSchedulerTest, AFailedRunLeavesTheEarlierGoodOutputAndNoHiddenFile) {
  convert_test::LinkConverter(folder.Path());
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/a.mp4"), "160x90", 1));
  convert::JobList jobs(target);
  Add(jobs, folder.File("in/a.mp4"), "160x90");
  convert::BatchScheduler scheduler(jobs);
  ASSERT_EQ(scheduler.RunBatch(Request(1, 0, "MP4", "320x180")).converted, 1);
  const std::string good = TestFolder::Read(folder.File("out/a.MP4"));
  ASSERT_FALSE(good.empty());

  // Converted again, to an impossible frame: the converter gives up.
  ASSERT_TRUE(jobs.JobAt(0)->Requeue(false));
  const convert::BatchSummary summary = scheduler.RunBatch(Request(1, 0, "MP4", "99999999x99999999"));
  EXPECT_EQ(summary.failed, 1);
  EXPECT_EQ(jobs.JobAt(0)->State(), convert::kJobFailed);
  EXPECT_FALSE(jobs.JobAt(0)->ErrorText().empty());
  // The bytes are compared, not just the existence of the file, since a half-written replacement
  // would also exist.
  EXPECT_EQ(TestFolder::Read(folder.File("out/a.MP4")), good);
  // The failed attempt leaves neither a numbered second output nor a hidden one.
  EXPECT_EQ(FilesIn(folder.File("out/")), std::vector<std::string>{"a.MP4"});
}

TEST_F(BatchSchedulerTest, ABatchClearsDayOldHiddenLeftoversOfKilledRunsFromItsOutputFolder) {
  // Asks PartialOutput itself for the name, so the test follows its naming scheme. The temporary
  // object is gone before the file is written, and only its path is used. The callers below cut
  // off the folder's path because Write expects a relative one.
  const auto hiddenNameFor = [](const std::string& finalPath) { return convert::PartialOutput(finalPath).Path(); };
  const std::string stale = folder.Write(hiddenNameFor(folder.File("out/a.MP4")).substr(folder.Path().size()), "half");
  const std::string fresh = folder.Write(hiddenNameFor(folder.File("out/b.MP4")).substr(folder.Path().size()), "half");
  // The user's own files that merely look alike stay, however old.
  const std::string diary = folder.Write("out/.diary.part-2023-01.txt", "dear diary");
  // A true hidden name, but for an MP3 output, while the batch below converts to MP4; it is
  // expected to stay even though it is old enough.
  const std::string otherTarget = folder.Write(hiddenNameFor(folder.File("out/c.MP3")).substr(folder.Path().size()), "x");
  // Two days is well past the limit. The file named fresh keeps its current time, as a hidden file
  // that another run is still writing would.
  for (const std::string& old : {stale, diary, otherTarget}) {
    std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  }
  convert::JobList jobs(target);
  convert::BatchScheduler scheduler(jobs);
  // No workers and no jobs are needed: the clearing belongs to starting a batch, not to
  // converting.
  scheduler.RunBatch(Request(0));
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(fresh));
  EXPECT_TRUE(std::filesystem::exists(diary));
  EXPECT_TRUE(std::filesystem::exists(otherTarget));
}

// The input is plain text, so the real converter prints its banner and then its complaint. The
// complaint names the input and must be kept, while "version" and "lib" stand for the banner lines
// that must be cut.
TEST_F(BatchSchedulerTest, AFailedJobKeepsTheConvertersReasonWithoutItsBanner) {
  convert_test::LinkConverter(folder.Path());
  convert::JobList jobs(target);
  Add(jobs, "in/not-media.avi");
  convert::BatchScheduler scheduler(jobs);
  EXPECT_EQ(scheduler.RunBatch(Request(1)).failed, 1);
  const std::string reason = jobs.JobAt(0)->ErrorText();
  EXPECT_NE(reason.find("not-media.avi"), std::string::npos) << reason;
  EXPECT_EQ(reason.find("version"), std::string::npos) << reason;
  EXPECT_EQ(reason.find("lib"), std::string::npos) << reason;
}

// Whatever a script does, the program goes on: its failure is a script error on that job's
// call (or on loading it), after which the job converts with the built-in arguments.
TEST_F(BatchSchedulerTest, HostileScriptsEndAsScriptErrorsAndTheBatchGoesOn) {
  // Short limits keep the runaway cases quick.
  folder.Write("data/vendor.ini", "script_seconds=1\nscript_memory_mib=32\n");
  WriteRecordingConverter(folder);
  // The error is a fragment that must turn up in some notice. The cases differ in where control is
  // lost: in Lua code, in a pcall that swallows the first timeout, in the main chunk before
  // getparam can be called, in host functions that wait, in the pattern matcher, in the allocator,
  // or in an attempt to exit the process.
  struct Case {
    std::string name;
    std::string source;
    std::string error;
  } cases[] = {
      {"strict globals without getparam",
       "setmetatable(_G, {__index = function(t, k) error('undef ' .. k) end})\n", "undef getparam"},
      {"getparam never returns", "function getparam() while true do end end\n", "script took too long"},
      {"getparam catches its own timeout",
       "function getparam() while true do pcall(function() while true do end end) end end\n",
       "script took too long"},
      {"main chunk never ends", "function getparam() return '', 0 end\nwhile true do end\n", "script took too long"},
      // Waiting inside the host's functions, where no instruction runs to notice the time.
      {"getparam sleeps a minute", "function getparam() vesk.sleep(60000) return '', 0 end\n", "script took too long"},
      {"getparam catches the sleep's timeout",
       "function getparam() while true do pcall(vesk.sleep, 60000) end end\n", "script took too long"},
      {"getparam runs a long command", "function getparam() os.execute('sleep 100') return '', 0 end\n",
       "script took too long"},
      {"getparam reads a command that never ends",
       "function getparam() io.popen('sleep 100'):read('a') return '', 0 end\n", "script took too long"},
      {"getparam's pattern backtracks for hours",
       "function getparam() string.rep('a', 5000):find('.-.-.-.-.-b') return '', 0 end\n", "script took too long"},
      {"getparam runs a long batch", "function getparam() vesk.runbat('sleep 100') return '', 0 end\n",
       "script took too long"},
      {"getparam eats memory",
       "function getparam() local t = {} while true do t[#t + 1] = string.rep('x', 1 << 20) .. #t end end\n",
       "not enough memory"},
      {"getparam ends the program", "function getparam() os.exit(3) end\n", "os.exit"},
      {"main chunk ends the program", "os.exit(true)\n", "os.exit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseScript(c.source);
    convert::JobList jobs(target);
    Add(jobs, "a.avi");
    convert::BatchScheduler scheduler(jobs);
    // Generous: the cap only tells a hang from a slow machine.
    auto batch = std::async(std::launch::async, [&] { return scheduler.RunBatch(Request(1)); });
    if (batch.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << "the batch hangs";
      // A future from std::async waits for its task when destroyed, so leaving the test normally
      // would hang as well. _Exit ends the process without running destructors.
      std::_Exit(1);
    }
    // A script error does not count as a failed job, because the conversion itself still succeeds
    // with the built-in arguments.
    EXPECT_EQ(batch.get().failed, 0);
    EXPECT_EQ(jobs.JobAt(0)->State(), convert::kJobConverted);
    // A script failure may be reported in a box or on the status line, so both are gathered before
    // searching.
    std::vector<std::string> notes = notices.Boxes();
    for (const std::string& line : notices.StatusLines()) notes.push_back(line);
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(),
                            [&](const std::string& note) { return note.find(c.error) != std::string::npos; }));
    // The state stays usable for the next script.
    UseScript("function getparam() return '', 0 end\n");
  }
}

// A zero byte ends a script's text, as everywhere else in the script library: what
// follows it never reaches the converter.
TEST_F(BatchSchedulerTest, ArgumentsEndAtTheFirstZeroByte) {
  WriteRecordingConverter(folder);
  // The doubled backslash reaches Lua as \0, which puts a zero byte after "-an". "-f null" lies
  // behind it and must not become two more arguments.
  UseScript("function getparam() return '-an\\0 -f null', 0 end\n");
  convert::JobList jobs(target);
  Add(jobs, "a.avi");
  convert::BatchScheduler scheduler(jobs);
  scheduler.RunBatch(Request(1));
  const auto runs = Runs(folder);
  ASSERT_EQ(runs.size(), 1u);
  // Cuts off the four leading arguments and the last two, the output and "-y", leaving just what
  // the script contributed.
  EXPECT_EQ(std::vector<std::string>(runs[0].begin() + 4, runs[0].end() - 2), std::vector<std::string>{"-an"});
}

// Empty and unknown words fall back to the defaults: low priority and no action after the batch.
// "fastest" and "reboot" are such unknown words, and the two number settings are still honoured
// beside them.
TEST_F(BatchSchedulerTest, TheSettingsSayHowTheNextBatchRuns) {
  struct Case {
    const char* priority;
    int skip;
    int keep;
    const char* after;
    platform::ProcessPriority wantedPriority;
    platform::PowerAction wantedAfter;
  } cases[] = {
      {"", 0, 0, "", platform::ProcessPriority::kLow, platform::PowerAction::kNothing},
      {"normal", 1, 0, "suspend", platform::ProcessPriority::kNormal, platform::PowerAction::kSuspend},
      {"idle", 0, 1, "poweroff", platform::ProcessPriority::kIdle, platform::PowerAction::kPowerOff},
      {"fastest", 1, 1, "reboot", platform::ProcessPriority::kLow, platform::PowerAction::kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.priority);
    // Each case sets all four values, so nothing carries over from the case before; TearDown
    // discards the instance.
    app::APPCONFIG& settings = app::Settings();
    settings.priority.textValue = c.priority;
    settings.skipexisting.intValue = c.skip;
    settings.keepfolders.intValue = c.keep;
    settings.afterbatch.textValue = c.after;
    const convert::BatchRequest request = convert::BatchRequest::FromSettings({});
    EXPECT_EQ(request.priority, c.wantedPriority);
    EXPECT_EQ(request.skipExisting, c.skip != 0);
    EXPECT_EQ(request.keepFolders, c.keep != 0);
    EXPECT_EQ(request.afterBatch, c.wantedAfter);
  }
}

// The converter notes its process id and is then the long conversion itself.
TEST_F(BatchSchedulerTest, ConvertersRunAtTheBatchsPriorityWhileTheProgramStaysAsItWas) {
  // The id is written under a temporary name and then renamed, so the waiting test cannot read a
  // half-written file. exec replaces the shell while keeping its process id, so the id read is
  // that of the long-running process whose priority matters.
  folder.Write("ffmpeg", "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/converter.pid.new\"\n"
                         "mv \"$(dirname \"$0\")/converter.pid.new\" \"$(dirname \"$0\")/converter.pid\"\n"
                         "exec sleep 30\n");
  std::filesystem::permissions(folder.File("ffmpeg"), std::filesystem::perms::owner_all);
  const platform::ProcessPriorityReading own = platform::ReadProcessPriority(getpid());
  // Low priority is expected to give a nice value of 10. If the test program itself already ran at
  // 10 or above, the cases could not tell a change from an inherited value.
  ASSERT_LT(own.nice, 10);
  // Normal means inherited: the converter is expected to show the program's own three readings.
  // The other two cases lower the processor and the disk priority together.
  struct Case {
    platform::ProcessPriority priority;
    int nice;
    int policy;
    int ioClass;
  } cases[] = {
      {platform::ProcessPriority::kNormal, own.nice, own.schedulingPolicy, own.ioClass},
      {platform::ProcessPriority::kLow, 10, SCHED_OTHER, platform::kIoClassIdle},
      {platform::ProcessPriority::kIdle, 19, SCHED_IDLE, platform::kIoClassIdle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ProcessPriorityName(c.priority));
    // Without this, the wait below would be satisfied by the previous case's file and would read
    // the id of a process that has ended.
    std::filesystem::remove(folder.File("converter.pid"));
    convert::JobList jobs(target);
    Add(jobs, "in/a.avi");
    convert::BatchScheduler scheduler(jobs);
    convert::BatchRequest request = Request(1);
    request.priority = c.priority;
    ASSERT_TRUE(scheduler.StartBatch(request));
    ASSERT_TRUE(convert_test::WaitUntil([&] { return std::filesystem::exists(folder.File("converter.pid")); }));
    const int pid = std::stoi(TestFolder::Read(folder.File("converter.pid")));
    // Read while the converter is alive, hence before Cancel, which also spares the test the
    // thirty-second sleep.
    const platform::ProcessPriorityReading reading = platform::ReadProcessPriority(pid);
    scheduler.Cancel();
    scheduler.Wait();
    EXPECT_EQ(reading.nice, c.nice);
    EXPECT_EQ(reading.schedulingPolicy, c.policy);
    EXPECT_EQ(reading.ioClass, c.ioClass);
    // The priority must be applied to the converter alone; an ordinary process cannot simply raise
    // itself again after lowering its own.
    const platform::ProcessPriorityReading after = platform::ReadProcessPriority(getpid());
    EXPECT_EQ(after.nice, own.nice);
    EXPECT_EQ(after.ioClass, own.ioClass);
  }
}

// With skipping on, an existing output counts as done only if it is whole. One that is not whole
// is kept too, and the new conversion goes to a numbered name beside it.
TEST_F(BatchSchedulerTest, SkippingLeavesAWholeOutputAndConvertsBesideOneThatIsNot) {
  convert_test::LinkConverter(folder.Path());
  for (const char* name : {"whole", "truncated", "replaced"}) {
    // Source and output are made with the same length, so the untouched output passes as a whole
    // conversion of its source.
    ASSERT_TRUE(convert_test::MakeClip(folder.File(std::string("in/") + name + ".mkv"), "160x90", 2));
    ASSERT_TRUE(convert_test::MakeClip(folder.File(std::string("out/") + name + ".MP4"), "160x90", 2));
  }
  const std::string whole = TestFolder::Read(folder.File("out/whole.MP4"));
  // Half of the bytes stands for an output that was broken off; the sources stay intact.
  const std::string cut = whole.substr(0, whole.size() / 2);
  folder.Write("out/truncated.MP4", cut);
  const std::string replaced = TestFolder::Read(folder.File("out/replaced.MP4"));

  convert::JobList jobs(target);
  auto wholeJob = Add(jobs, folder.File("in/whole.mkv"));
  auto truncatedJob = Add(jobs, folder.File("in/truncated.mkv"));
  convert::BatchScheduler scheduler(jobs);
  convert::BatchRequest request = Request(2);
  request.skipExisting = true;
  const convert::BatchSummary summary = scheduler.RunBatch(request);

  EXPECT_EQ(summary.alreadyConverted, 1);
  EXPECT_EQ(summary.converted, 1);
  EXPECT_EQ(summary.failed, 0);
  EXPECT_EQ(wholeJob->State(), convert::kJobConverted);
  EXPECT_TRUE(wholeJob->AlreadyConverted());
  EXPECT_EQ(wholeJob->OutputPath(), folder.File("out/whole.MP4"));
  EXPECT_EQ(TestFolder::Read(folder.File("out/whole.MP4")), whole);
  EXPECT_EQ(truncatedJob->State(), convert::kJobConverted);
  EXPECT_FALSE(truncatedJob->AlreadyConverted());
  EXPECT_EQ(truncatedJob->OutputPath(), folder.File("out/truncated (2).MP4"));
  EXPECT_EQ(TestFolder::Read(folder.File("out/truncated.MP4")), cut);
  // The numbered file was really converted from its source, in contrast to the cut one beside it.
  EXPECT_TRUE(convert::IsWholeOutputOf(folder.File("out/truncated (2).MP4"), truncatedJob->path));
  // Nothing ran for the skipped job: it was never converting.
  for (const auto& m : target.Messages(app::kMsgConvertBegin)) {
    EXPECT_NE(m.lParam, reinterpret_cast<intptr_t>(wholeJob.get()));
  }
  EXPECT_NE(convert::SummaryText(summary).find("1"), std::string::npos);

  // Without skipping, a job replaces what its output name holds, whole or not.
  convert::JobList again(target);
  auto replacedJob = Add(again, folder.File("in/replaced.mkv"));
  convert::BatchScheduler second(again);
  // Skipping is off in a plain request, so the whole file is converted over. Its bytes then differ
  // from those saved before.
  EXPECT_EQ(second.RunBatch(Request(1)).alreadyConverted, 0);
  EXPECT_EQ(replacedJob->OutputPath(), folder.File("out/replaced.MP4"));
  EXPECT_NE(TestFolder::Read(folder.File("out/replaced.MP4")), replaced);
}

TEST_F(BatchSchedulerTest, KeptFoldersLayOutTheDroppedTreeWithNumberedNamesWithinEachFolder) {
  WriteRecordingConverter(folder);
  for (const char* file : {"Trip/Day 1/clip.mp4", "Trip/Day 1/clip.mkv", "Trip/Day 2/clip.mp4",
                           "Trip/Day 2/Evening/clip.mp4", "Trip/clip.mp4", "single/clip.avi"}) {
    folder.Write(file, "source");
  }
  // Keeping folders, numbering starts afresh in each one, so only the two clips of "Day 1" clash.
  // Without it, all six share one folder and count up to "clip (6)". The file dropped singly has
  // no tree of its own and lands directly in the output folder.
  struct Case {
    bool keep;
    std::vector<std::string> outputs;  // below out/, in list order
  } cases[] = {
      {true,
       {"Trip/Day 1/clip.MP4", "Trip/Day 1/clip (2).MP4", "Trip/Day 2/Evening/clip.MP4", "Trip/Day 2/clip.MP4",
        "Trip/clip.MP4", "clip.MP4"}},
      {false, {"clip.MP4", "clip (2).MP4", "clip (3).MP4", "clip (4).MP4", "clip (5).MP4", "clip (6).MP4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep);
    // Leftovers from the first case would otherwise lie in the output folder when the second one
    // starts.
    std::filesystem::remove_all(folder.File("out"));
    convert::JobList jobs(target);
    convert::RunImport(jobs, {folder.File("Trip"), folder.File("single/clip.avi")});
    convert::BatchScheduler scheduler(jobs);
    convert::BatchRequest request = Request(3);
    request.keepFolders = c.keep;
    EXPECT_EQ(scheduler.RunBatch(request).converted, 6);
    std::vector<std::string> outputs;
    for (const auto& job : jobs.Snapshot()) {
      // Removes the "out/" prefix so that the paths compare with the table.
      outputs.push_back(job->OutputPath().substr(folder.File("out/").size()));
      EXPECT_EQ(TestFolder::Read(job->OutputPath()), "written");
    }
    EXPECT_EQ(outputs, c.outputs);
  }
}

TEST(BatchSummaryTextTest, CountsEachOutcomeInThePacksWordsOrTheBuiltInChinese) {
  // The summary's numbers are converted, failed and stopped jobs, whether the batch was cut short,
  // and its start and end in seconds. The third case reads as 1 converted, 5 failed, 2 stopped and
  // 109 - 100 = 9 seconds.
  struct Case {
    convert::BatchSummary summary;
    std::vector<std::string> numbers;  // each must appear in the text
  };
  const Case cases[] = {
      {{4, 0, 0, false, 100, 107}, {"7"}},
      {{3, 2, 0, false, 100, 160}, {"3", "2", "60"}},
      {{1, 5, 2, true, 100, 109}, {"1", "5", "2", "9"}},
      {{0, 0, 3, true, 100, 100}, {"3", "0"}},
      // Stopped between jobs: none was running, yet the batch did not finish.
      {{2, 0, 0, true, 100, 104}, {"2", "0", "4"}},
  };
  // With no language pack chosen the built-in Chinese words apply, whatever an earlier test
  // selected.
  app::ResetLanguagesForTesting();
  for (const Case& c : cases) {
    const std::string text = platform::AnsiToUtf8(convert::SummaryText(c.summary));
    EXPECT_TRUE(HasCjk(text)) << text;
    for (const std::string& number : c.numbers) EXPECT_NE(text.find(number), std::string::npos) << text;
  }
  EXPECT_EQ(platform::AnsiToUtf8(convert::SummaryText(cases[2].summary)),
            "转换已停止：1 个成功，5 个失败，2 个已停止，用时：9 s");
  EXPECT_EQ(platform::AnsiToUtf8(convert::SummaryText(cases[4].summary)),
            "转换已停止：2 个成功，0 个失败，0 个已停止，用时：4 s");

  // The same cases run again with the English pack. The numbers must survive the change of words,
  // and no CJK character may remain from the built-in text.
  ASSERT_TRUE(app::ScanLanguages(convert_test::SourceDirectory() + "lang/"));
  ASSERT_TRUE(app::SelectLanguage("English"));
  for (const Case& c : cases) {
    const std::string text = platform::AnsiToUtf8(convert::SummaryText(c.summary));
    EXPECT_FALSE(HasCjk(text)) << text;
    for (const std::string& number : c.numbers) EXPECT_NE(text.find(number), std::string::npos) << text;
  }
  // The language choice belongs to the process, so it is undone for the tests that follow.
  app::ResetLanguagesForTesting();
}

}  // namespace

namespace {

// What a Start converts: the jobs that wait, each to what it was first started with.
TEST_F(BatchSchedulerTest, AStartConvertsOnlyWhatIsLeftAndNeverOverwritesAConvertedOutput) {
  WriteRecordingConverter(folder);
  convert::JobList jobs(target);
  struct Row {
    const char* name;
    convert::JobState before;
    bool runs;
  };
  const Row rows[] = {{"done.avi", convert::kJobConverted, false},
                      {"broken.avi", convert::kJobFailed, false},
                      {"stopped.avi", convert::kJobWaiting, true},
                      {"new.avi", convert::kJobWaiting, true}};
  for (const Row& row : rows) {
    auto job = Add(jobs, std::string("in/") + row.name);
    // Gives the job its earlier outcome by hand, without a conversion, so any recorded run for it
    // would come from the batch under test.
    if (row.before != convert::kJobWaiting) job->SetOutcome(row.before, 0, folder.File("out/x.MP4"), "");
  }
  // Stands under the name that done.avi would convert to; unchanged bytes afterwards show that the
  // job was left alone.
  folder.Write("out/done.MP4", "converted earlier");
  convert::BatchScheduler scheduler(jobs);
  const convert::BatchSummary first = scheduler.RunBatch(Request(2));
  EXPECT_EQ(first.converted, 2);
  std::set<std::string> inputs;
  for (const auto& run : Runs(folder)) inputs.insert(run.at(1));
  std::set<std::string> expected;
  for (const Row& row : rows)
    if (row.runs) expected.insert(folder.File(std::string("in/") + row.name));
  EXPECT_EQ(inputs, expected);
  EXPECT_EQ(TestFolder::Read(folder.File("out/done.MP4")), "converted earlier");
  EXPECT_EQ(jobs.JobAt(1)->State(), convert::kJobFailed);

  // A second Start after a finished batch converts nothing.
  const size_t runsBefore = Runs(folder).size();
  // Nothing waits any more, so the second summary is all zeros and the number of recorded runs
  // stays the same.
  const convert::BatchSummary second = scheduler.RunBatch(Request(2));
  EXPECT_EQ(second.converted + second.failed, 0);
  EXPECT_EQ(Runs(folder).size(), runsBefore);
  EXPECT_EQ(jobs.CountInState(convert::kJobWaiting), 0u);
}

// A retry converts to the target and folder its job was started with, whatever is chosen
// now; "convert again" takes the current choice and keeps the earlier output.
TEST_F(BatchSchedulerTest, ARetryUsesTheOriginalTargetAndConvertAgainKeepsTheEarlierOutput) {
  WriteRecordingConverter(folder, 1);
  convert::JobList jobs(target);
  auto failed = Add(jobs, "in/a.avi");
  auto converted = Add(jobs, "in/b.avi");
  // Dresses the job up as converted earlier to MP4 in "out/", so that the change of target below
  // can be seen on it.
  converted->SetStartedWith({Request(1).selection, folder.File("out/")});
  converted->SetOutcome(convert::kJobConverted, 0, folder.File("out/b.MP4"), "");
  folder.Write("out/b.MP4", "first output");
  convert::BatchScheduler scheduler(jobs);
  // Only the waiting job runs, and it fails because of the status 1. Starting it also records its
  // target, which the retry must come back to.
  ASSERT_EQ(scheduler.RunBatch(Request(1, 0, "MP4")).failed, 1);
  ASSERT_EQ(failed->StartedWith()->target.categoryTitle, "MP4");

  WriteRecordingConverter(folder, 0);
  // The flag chooses between the two paths: true keeps the recorded target and folder, while false
  // lets the next batch's request set them anew.
  ASSERT_TRUE(failed->Requeue(true));
  ASSERT_TRUE(converted->Requeue(false));
  convert::BatchRequest changed = Request(1, 1, "MP3");
  changed.outputFolder = folder.File("elsewhere/");
  EXPECT_EQ(scheduler.RunBatch(changed).converted, 2);
  struct Expect {
    std::shared_ptr<convert::ConversionJob> job;
    std::string output;
    std::string title;
  };
  // Both jobs go through the same batch with the same request, yet one ends as MP4 in the old
  // folder and the other as MP3 in the new one.
  for (const Expect& e : {Expect{failed, folder.File("out/a.MP4"), "MP4"},
                          Expect{converted, folder.File("elsewhere/b.MP3"), "MP3"}}) {
    SCOPED_TRACE(e.output);
    EXPECT_EQ(e.job->State(), convert::kJobConverted);
    EXPECT_EQ(e.job->OutputPath(), e.output);
    EXPECT_EQ(e.job->StartedWith()->target.categoryTitle, e.title);
    EXPECT_TRUE(std::filesystem::exists(e.output));
  }
  EXPECT_EQ(TestFolder::Read(folder.File("out/b.MP4")), "first output");

  // Converted again to the same target: a new name, the earlier output stays.
  ASSERT_TRUE(converted->Requeue(false));
  scheduler.RunBatch(changed);
  // "b.MP3" is held by this job's own earlier output, so converting again takes the next number
  // instead of replacing it.
  EXPECT_EQ(converted->OutputPath(), folder.File("elsewhere/b (2).MP3"));
  // In the sorted list the numbered name comes first, because a space sorts before a dot.
  EXPECT_EQ(FilesIn(folder.File("elsewhere/")), (std::vector<std::string>{"b (2).MP3", "b.MP3"}));
}

// A job retried while a batch runs, behind the batch's place in the list, is converted by
// that batch once it reaches the end; no job runs twice.
TEST_F(BatchSchedulerTest, AJobRetriedDuringABatchIsTakenByThatBatch) {
  WriteRecordingConverter(folder);
  convert::JobList jobs(target);
  auto failed = Add(jobs, "in/a.avi");
  failed->SetStartedWith({Request(1).selection, folder.File("out/")});
  failed->SetOutcome(convert::kJobFailed, 1, folder.File("out/a.MP4"), "no");
  Add(jobs, "in/b.avi");
  // The hook fires when b.avi begins, by which time the single worker has already passed a.avi at
  // the head of the list. Checking for the failed state makes the requeue happen once: at a.avi's
  // own begin it is no longer failed.
  target.onMessage = [&](uint32_t message, intptr_t wParam, intptr_t) {
    if (message == app::kMsgConvertBegin && wParam == 0 && failed->State() == convert::kJobFailed) failed->Requeue(true);
  };
  convert::BatchScheduler scheduler(jobs);
  const convert::BatchSummary summary = scheduler.RunBatch(Request(1));
  EXPECT_EQ(summary.converted, 2);
  EXPECT_EQ(failed->State(), convert::kJobConverted);
  std::vector<std::string> inputs;
  for (const auto& m : target.Messages(app::kMsgConvertBegin)) {
    // The address in lParam is still valid here, because the list holds its jobs until the end of
    // the test.
    if (m.wParam == 0) inputs.push_back(reinterpret_cast<convert::ConversionJob*>(m.lParam)->name);
  }
  EXPECT_EQ(inputs, (std::vector<std::string>{"b.avi", "a.avi"}));
}

// Stop, then Start: what was converted before the stop is not converted again.
TEST_F(BatchSchedulerTest, StopThenStartConvertsOnlyWhatWasLeft) {
  WriteRecordingConverter(folder);
  convert::JobList jobs(target);
  for (const char* name : {"in/a.avi", "in/b.avi", "in/c.avi"}) Add(jobs, name);
  convert::BatchScheduler scheduler(jobs);
  // The stop comes as the first job ends.
  target.onMessage = [&](uint32_t message, intptr_t wParam, intptr_t) {
    // Cancel is called from inside the batch's own end message, so it has to return without
    // waiting for the batch to finish.
    if (message == app::kMsgConvertEnd && wParam == 0) scheduler.Cancel();
  };
  const convert::BatchSummary stopped = scheduler.RunBatch(Request(1));
  // The first job had ended before the stop, so it stays converted; the two others had not begun
  // and go on waiting.
  EXPECT_EQ(stopped.converted, 1);
  EXPECT_TRUE(stopped.cutShort);
  target.onMessage = nullptr;
  ASSERT_EQ(Runs(folder).size(), 1u);
  const std::string first = Runs(folder)[0].at(1);

  const convert::BatchSummary rest = scheduler.RunBatch(Request(1));
  EXPECT_EQ(rest.converted, 2);
  // A multiset keeps duplicates, so a job converted twice would raise the size above 3 and its own
  // count above 1.
  std::multiset<std::string> inputs;
  for (const auto& run : Runs(folder)) inputs.insert(run.at(1));
  EXPECT_EQ(inputs.size(), 3u);
  for (const char* name : {"in/a.avi", "in/b.avi", "in/c.avi"}) EXPECT_EQ(inputs.count(folder.File(name)), 1u) << name;
  EXPECT_EQ(first, folder.File("in/a.avi"));
}

}  // namespace
