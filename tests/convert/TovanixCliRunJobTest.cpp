// tovanix-cli --run-job as a runner's worker runs it: job lines printed by --print-commands
// run with the worker's converter, outputs appear whole or not at all, and the exit status
// tells a runner whether to retry.
#ifdef TOVANIX_CLI_PATH
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "convert/JobLine.h"
#include "platform/ChildProcess.h"
#include "tests/convert/CliProgramFolder.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;
namespace fs = std::filesystem;

namespace {

// The status stays -1 when the program could not be started, so a test that expects a real exit
// status fails instead of judging empty output.
struct CliRun {
  int status = -1;
  std::string output;
  std::string errors;
};

// A final newline adds no empty line: "x\ny\n" gives two entries. The tests can therefore compare
// the size with the number of jobs or results.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every file below the folder by its name there, hidden ones included.
std::map<std::string, std::string> Files(const std::string& root) {
  // Folders themselves are not recorded, only regular files. A root that does not exist makes the
  // iterator throw, which fails the calling test.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = TestFolder::Read(entry.path());
  return files;
}

bool Has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

// Each test gets its own folder with the program installed in it. Jobs usually go round in a loop:
// Print has the program write them and parses them, a test may alter them, and Text or
// FormatJobLine turns them back into lines that Cli or Start feeds to --run-job.
class TovanixCliRunJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    convert_test::InstallCli(folder.Path());
  }

  // The two streams are captured apart because results are looked for in the output and refusals
  // in the errors. The working directory is the test's folder, so relative names such as "in" and
  // "out" resolve there.
  bool Start(platform::ChildProcess& child, std::vector<std::string> arguments, bool pipeInput = false) {
    arguments.insert(arguments.begin(), folder.File("tovanix-cli"));
    platform::ChildProcess::Options options;
    options.captureOutput = true;
    options.captureError = true;
    options.pipeInput = pipeInput;
    options.workingDirectory = folder.Path();
    return child.Start(arguments, options);
  }

  CliRun Cli(const std::vector<std::string>& arguments, const std::string& input = "") {
    CliRun run;
    platform::ChildProcess child;
    if (!Start(child, arguments, true)) return run;
    child.WriteInput(input);
    // Closing the input is what tells a program reading job lines that no more will come. It has
    // to happen before the output is read to its end, or both sides could wait for each other.
    child.CloseInput();
    run.output = child.ReadAllOutput(&run.errors);
    run.status = child.Wait();
    return run;
  }

  // Job lines for the folder "in" to MP4 360p in "out".
  std::vector<convert::JobLine> Print(const std::vector<std::string>& extra = {}) {
    // Extra options go in before the source folder, which stays the last argument. A line that
    // cannot be parsed is reported but still adds an entry, so the size of the result remains the
    // number of printed lines.
    std::vector<std::string> arguments = {"--print-commands", "-f", "mp4", "-p", "360p", "-o", "out"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back("in");
    const CliRun printed = Cli(arguments);
    EXPECT_EQ(printed.status, 0) << printed.errors;
    std::vector<convert::JobLine> jobs;
    for (const std::string& line : Lines(printed.output)) {
      convert::JobLine job;
      std::string error;
      EXPECT_TRUE(convert::ParseJobLine(line, job, error)) << error << "\n" << line;
      jobs.push_back(job);
    }
    return jobs;
  }

  static std::string Text(const std::vector<convert::JobLine>& jobs) {
    std::string text;
    for (const convert::JobLine& job : jobs) text += convert::FormatJobLine(job) + "\n";
    return text;
  }

  TestFolder folder;
};

TEST_F(TovanixCliRunJobTest, PrintedJobsRunAsANormalRunConvertsThem) {
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/a.mp4"), "320x180", 1));
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/b.mkv"), "160x90", 2));
  folder.Write("in/broken.avi", "this is no media file");

  std::vector<convert::JobLine> jobs = Print();
  ASSERT_EQ(jobs.size(), 3u);
  std::map<std::string, convert::JobLine> bySource;
  // Keyed by file name, so the later checks need no particular order of jobs or results. These
  // copies are taken before the argv changes below.
  for (const convert::JobLine& job : jobs) bySource[fs::path(job.source).filename()] = job;
  // The -1 stands in for a missing duration and lies outside the tolerance, so the check fails
  // without reading an empty optional.
  EXPECT_NEAR(bySource["a.mp4"].duration.value_or(-1), 1.0, 0.1);
  EXPECT_NEAR(bySource["b.mkv"].duration.value_or(-1), 2.0, 0.1);
  EXPECT_FALSE(bySource["broken.avi"].duration.has_value()) << "no made-up duration";
  EXPECT_EQ(Print()[0].id, jobs[0].id) << "an id is the same on every printing";
  fs::rename(folder.File("out"), folder.File("keep"));  // the job file runs against its own folder again

  // From a file; the converter the line names is not the one that runs.
  fs::create_directories(folder.File("out"));
  // The file name is still ffmpeg but the folder does not exist, so a conversion can succeed only
  // if the program puts its own converter in place of this path.
  for (convert::JobLine& job : jobs) job.argv.front() = "/nowhere/ffmpeg";
  folder.Write("jobs.jsonl", Text(jobs));
  const CliRun run = Cli({"--run-job", "jobs.jsonl"});
  // Two of the three jobs succeed, yet one failure that no retry can mend is enough for status 1.
  EXPECT_EQ(run.status, 1) << run.errors;
  const std::vector<std::string> results = Lines(run.output);
  ASSERT_EQ(results.size(), 3u) << run.output;
  for (const std::string& result : results) {
    convert::JobLine job;
    const std::string name = Has(result, "broken.avi") ? "broken.avi" : Has(result, "a.mp4") ? "a.mp4" : "b.mkv";
    EXPECT_TRUE(Has(result, "\"id\":\"" + bySource[name].id + "\"")) << result;
    if (name == "broken.avi") {
      EXPECT_TRUE(Has(result, "\"outcome\":\"failed\"")) << result;
      EXPECT_TRUE(Has(result, "\"retry\":false")) << result;
      // The converter's own words without the file name's marks, as the window shows them.
      EXPECT_TRUE(Has(result, "Invalid data found when processing input")) << result;
    } else {
      EXPECT_TRUE(Has(result, "\"outcome\":\"converted\",\"seconds\":")) << result;
      EXPECT_TRUE(Has(result, "\"reason\":\"\"}")) << result;
    }
  }

  const CliRun normal = Cli({"-q", "-f", "mp4", "-p", "360p", "-o", "normal", "in"});
  const auto fromJobs = Files(folder.File("out"));
  const auto fromNormal = Files(folder.File("normal"));
  EXPECT_EQ(fromJobs.size(), 2u) << "no hidden leftovers, nothing for the broken file";
  // The size check above rules out extra files among the job outputs, while this loop looks for
  // missing or different ones. The ASSERT must come before at(), which throws for an unknown name.
  for (const auto& [name, bytes] : fromNormal) {
    ASSERT_TRUE(fromJobs.count(name)) << name;
    // Compared inside EXPECT_TRUE so that a mismatch prints the name and not the bytes of two
    // whole videos.
    EXPECT_TRUE(fromJobs.at(name) == bytes) << name << " differs from the normal run's";
  }
}

TEST_F(TovanixCliRunJobTest, AnyLineThatIsNotAJobLineRefusesTheWholeInput) {
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/a.mp4"), "160x90", 1));
  const std::vector<convert::JobLine> jobs = Print();
  ASSERT_EQ(jobs.size(), 1u);
  const std::string good = convert::FormatJobLine(jobs[0]) + "\n";
  convert::JobLine shell = jobs[0];
  // Only the argv differs from a genuine job; the output is still its last argument. If it were
  // run, the file "ran" would appear, and the loop below checks for that.
  shell.argv = {"/bin/sh", "-c", "touch " + folder.File("ran"), shell.output};
  convert::JobLine lookalike = jobs[0];
  // The name begins with "ffmpeg", so a check of the prefix alone would let it through.
  lookalike.argv.front() = "/usr/bin/ffmpeg-evil";
  struct Case {
    std::string input;
    std::string message;
  } cases[] = {
      {good + convert::FormatJobLine(shell) + "\n", "line 2: not a job line: its argv starts with \"/bin/sh\""},
      {convert::FormatJobLine(lookalike) + "\n", "not the converter"},
      {good + "ffmpeg -i a.mp4 a.MP4\n", "line 2: not a job line: not a JSON object"},
      {"\n  \n", "no job line"},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli({"--run-job"}, c.input);
    EXPECT_EQ(run.status, 2) << c.input;
    EXPECT_EQ(run.output, "") << c.input;
    EXPECT_TRUE(Has(run.errors, c.message)) << run.errors;
    EXPECT_FALSE(fs::exists(folder.File("ran")));
    EXPECT_FALSE(fs::exists(jobs[0].output)) << "nothing runs before every line is read";
  }
  // The input is a valid job line here, so the status 2 can come only from the added option.
  EXPECT_EQ(Cli({"--run-job", "-f", "mp4"}, good).status, 2) << "a target makes no sense here";
}

TEST_F(TovanixCliRunJobTest, PassingTroubleAsksForARetryAndAMappedShareIsFound) {
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/a.mp4"), "160x90", 1));
  folder.Write("in/broken.avi", "no media");
  const std::vector<convert::JobLine> jobs = Print({"--path-map", folder.Path() + "=/srv/share"});
  ASSERT_EQ(jobs.size(), 2u);
  // rfind with position 0 is a test for a prefix: the printed source must start with the mapped
  // folder, not with the local one.
  EXPECT_EQ(jobs[0].source.rfind("/srv/share/in/", 0), 0u) << jobs[0].source;
  const std::string back = "/srv/share=" + folder.Path();
  // Picked by name, so the order of printing does not matter. Both are references into jobs, which
  // must stay unchanged while they are in use.
  const convert::JobLine& good = Has(jobs[0].source, "a.mp4") ? jobs[0] : jobs[1];
  const convert::JobLine& broken = Has(jobs[0].source, "a.mp4") ? jobs[1] : jobs[0];

  // The output folder is not there (the share is not mounted yet): worth a retry.
  fs::remove_all(folder.File("out"));
  CliRun run = Cli({"--run-job", "--path-map", back}, convert::FormatJobLine(good) + "\n");
  EXPECT_EQ(run.status, 75) << run.output << run.errors;
  EXPECT_TRUE(Has(run.output, "\"outcome\":\"failed\"") && Has(run.output, "\"retry\":true")) << run.output;
  fs::create_directories(folder.File("out"));
  // Together with a failure a retry cannot mend, the job file needs a person.
  run = Cli({"--run-job", "--path-map", back}, Text({good, broken}));
  EXPECT_EQ(run.status, 1) << run.output << run.errors;
  // The result names the output under the worker's own folder, which shows that the mapping was
  // undone before the job ran.
  EXPECT_TRUE(Has(run.output, "\"output\":\"" + folder.File("out/a.MP4") + "\",\"outcome\":\"converted\""))
      << run.output;
  EXPECT_TRUE(Has(run.output, "\"retry\":false")) << run.output;
  EXPECT_TRUE(fs::exists(folder.File("out/a.MP4")));
}

TEST_F(TovanixCliRunJobTest, AStoppedOrKilledJobLeavesNoOutputBehind) {
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/long.mp4"), "160x90", 20));
  std::vector<convert::JobLine> jobs = Print();
  ASSERT_EQ(jobs.size(), 1u);
  // Read at the clip's own pace, so the job is surely running when it is ended.
  jobs[0].argv.insert(jobs[0].argv.begin() + 1, "-re");
  const std::string input = convert::FormatJobLine(jobs[0]) + "\n";

  // The first pass sends SIGTERM to the program, the second SIGKILL to its converter. Both must
  // end with status 75 and a retry, but the outcome is "stopped" in one and "failed" in the other.
  for (const bool killConverter : {false, true}) {
    platform::ChildProcess cli;
    ASSERT_TRUE(Start(cli, {"--run-job"}, true));
    cli.WriteInput(input);
    cli.CloseInput();
    // While a job runs, its output has a name that starts with a dot. Each comparison adds 1 or 0
    // to the count.
    auto hiddenOutputs = [&] {
      int count = 0;
      for (const auto& entry : fs::directory_iterator(folder.File("out"))) count += entry.path().filename().string()[0] == '.';
      return count;
    };
    // Waiting for the hidden file makes sure there is a partial output to clean up when the signal
    // arrives. The second pass relies on the first having left none, or this wait would end too
    // early.
    ASSERT_TRUE(convert_test::WaitUntil([&] { return hiddenOutputs() > 0; }));
    // Looked up under this program's process id, and before the signal, since afterwards the
    // converter may be gone.
    std::vector<int> converters = convert_test::ChildProcessesNamed("ffmpeg", cli.Pid());
    ASSERT_EQ(converters.size(), 1u);
    // A runner cancelling the worker, or the converter dying on its own.
    kill(killConverter ? converters[0] : cli.Pid(), killConverter ? SIGKILL : SIGTERM);
    std::string errors;
    const std::string output = cli.ReadAllOutput(&errors);
    EXPECT_EQ(cli.Wait(), 75) << output << errors;
    EXPECT_TRUE(Has(output, killConverter ? "\"outcome\":\"failed\"" : "\"outcome\":\"stopped\"")) << output;
    EXPECT_TRUE(Has(output, "\"retry\":true")) << output;
    EXPECT_FALSE(fs::exists(jobs[0].output));
    EXPECT_EQ(hiddenOutputs(), 0);
    // In the first pass the signal goes to the program alone, so the converter has ended only if
    // the program saw to it.
    EXPECT_TRUE(convert_test::ProcessEnded(converters[0]));
  }
}

}  // namespace
#endif
