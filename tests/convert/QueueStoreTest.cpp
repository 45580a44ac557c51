/*
 * Checks that the conversion queue survives restarts, kills, damage and competing processes by
 * writing it through one QueueStore and reading it back through another. A JobList passes changes
 * to the store set as its observer; opening the file again gives KeptJob records, which RestoreJob
 * turns into jobs for AddKeptJobs. The list gets the store as a plain pointer, so the tests detach
 * it before they release the store. The store has to be released before its file is opened for the
 * next check, because an open store keeps other processes out. Several tests fork or start a child
 * process, to get a death or a rival that one process cannot stage by itself.
 */
#include "convert/QueueStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "app/APPCONFIG.h"
#include "app/Log.h"
#include "convert/BatchScheduler.h"
#include "convert/JobList.h"
#include "platform/ChildProcess.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

namespace fs = std::filesystem;

// Gives the file names in sorted order, since a directory is listed in no fixed order and the
// tests compare whole vectors. With the error code passed in, a folder that does not exist gives
// an empty list instead of an exception.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every test gets its own folder, with the queue under state and the source files under in. The
// target is there because a JobList needs one; no test looks at what it receives.
class QueueStoreTest : public ::testing::Test {
 protected:
  std::string StorePath() const { return folder.File("state/queue.sqlite"); }

  // The state folder is created first, and an existing one is left as it is, so the same call
  // serves for the first start and for a restart. The store lives as long as the returned Opened,
  // unless store is reset earlier.
  convert::QueueStore::Opened OpenStore() {
    fs::create_directories(folder.File("state"));
    return convert::QueueStore::Open(StorePath());
  }

  // The size 6 is the length of the text "source", and the restart test expects to read the same 6
  // back. The file is written before its identity is taken, as the identity comes from the file on
  // disk.
  std::shared_ptr<convert::ConversionJob> NewJob(const std::string& name) {
    const std::string path = folder.Write("in/" + name, "source");
    return std::make_shared<convert::ConversionJob>(path, 6, convert::IdentityOfFile(path));
  }

  TestFolder folder;
  convert_test::RecordingTarget target;
};

TEST_F(QueueStoreTest, KeepsEveryJobWithItsStateOutcomeAndTargetAcrossARestart) {
  {
    convert::QueueStore::Opened opened = OpenStore();
    ASSERT_EQ(opened.state, convert::QueueStore::OpenState::kKept);
    ASSERT_TRUE(opened.kept.empty());
    convert::JobList jobs(target);
    jobs.SetObserver(opened.store.get());
    for (const char* name : {"a.avi", "b.avi", "gone.avi", "c.avi", "d.avi"}) {
      auto job = NewJob(name);
      // Found in a dropped folder: with the folder tree kept, its output goes below it.
      if (std::string(name) == "d.avi") job->SetImportRoot(folder.File("in"));
      jobs.AddJob(job);
    }
    convert::JobStart start;
    start.target.tab = 1;
    start.target.categoryId = 2001;
    start.target.categoryTitle = "MP3";
    start.target.name = "High";
    start.target.resolution = "Stereo";
    start.target.sampleRate = "44100";
    start.target.profileId = 2101;
    start.outputFolder = folder.File("out/");
    struct Outcome {
      int index;
      convert::JobState state;
      int exitStatus;
      std::string errorText;
    };
    // The numbers are positions in the list of five, so this loop has to run before gone.avi is
    // removed from position 2. d.avi, at 4, gets no outcome and stays a job that was never
    // started.
    for (const Outcome& o : {Outcome{0, convert::kJobConverted, 0, ""}, Outcome{1, convert::kJobFailed, 1, "no such codec\n"},
                             Outcome{3, convert::kJobConverting, 0, ""}}) {
      auto job = jobs.JobAt(static_cast<size_t>(o.index));
      job->SetStartedWith(start);
      job->SetOutcome(o.state, o.exitStatus, folder.File("out/x.MP3"), o.errorText);
      // Reported after both setters have run, so the observer is told about a job whose start
      // settings and outcome are already complete.
      jobs.ReportChange(*job);
    }
    // Removed while the store is still the observer, so the row must go too: five jobs were added
    // and four come back.
    jobs.Remove(jobs.JobAt(2).get());
    jobs.SetObserver(nullptr);
  }

  convert::QueueStore::Opened opened = OpenStore();
  ASSERT_EQ(opened.state, convert::QueueStore::OpenState::kKept) << opened.reason;
  ASSERT_EQ(opened.kept.size(), 4u);
  struct Expected {
    std::string name;
    convert::JobState restored;
    bool started;
    std::string errorText;
  };
  const Expected expected[] = {{"a.avi", convert::kJobConverted, true, ""},
                               {"b.avi", convert::kJobFailed, true, "no such codec\n"},
                               {"c.avi", convert::kJobWaiting, true, ""},  // was converting
                               {"d.avi", convert::kJobWaiting, false, ""}};
  // Starting at 0, this requires positive keys that grow with the position in the list. The last
  // one is used again below to check that a new job sorts after the kept ones.
  int64_t lastKey = 0;
  for (size_t i = 0; i < opened.kept.size(); ++i) {
    const convert::KeptJob& kept = opened.kept[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(kept.path, folder.File("in/" + expected[i].name));
    EXPECT_GT(kept.key, lastKey);
    lastKey = kept.key;
    auto job = convert::RestoreJob(kept);
    EXPECT_EQ(job->State(), expected[i].restored);
    EXPECT_EQ(job->ErrorText(), expected[i].errorText);
    EXPECT_EQ(job->size, 6u);
    EXPECT_EQ(job->ImportRoot(), expected[i].name == "d.avi" ? folder.File("in") : "");
    ASSERT_EQ(job->StartedWith().has_value(), expected[i].started);
    // A job that was never started has no start settings, so there is no value to read.
    if (!expected[i].started) continue;
    const convert::JobStart start = *job->StartedWith();
    EXPECT_EQ(start.target.categoryTitle, "MP3");
    EXPECT_EQ(start.target.name, "High");
    EXPECT_EQ(start.target.resolution, "Stereo");
    EXPECT_EQ(start.target.sampleRate, "44100");
    EXPECT_EQ(start.target.tab, 1);
    EXPECT_EQ(start.target.categoryId, 2001);
    EXPECT_EQ(start.target.profileId, 2101);
    EXPECT_EQ(start.outputFolder, folder.File("out/"));
  }

  // Kept jobs go back into a list; what is added later comes after them.
  convert::JobList jobs(target);
  std::vector<std::shared_ptr<convert::ConversionJob>> restored;
  for (const auto& kept : opened.kept) restored.push_back(convert::RestoreJob(kept));
  // The kept jobs go in before the store becomes the observer, so putting them back cannot reach
  // it as five new changes; it already has their rows.
  jobs.AddKeptJobs(restored);
  jobs.SetObserver(opened.store.get());
  jobs.AddJob(NewJob("e.avi"));
  // Four kept jobs fill positions 0 to 3, so the new one is at 4.
  EXPECT_GT(jobs.JobAt(4)->QueueKey(), lastKey);
  // Cleared with the observer still attached, so the rows are deleted along with the jobs. The
  // fresh open below confirms it from the file.
  jobs.Clear();
  jobs.SetObserver(nullptr);
  opened.store.reset();
  EXPECT_TRUE(OpenStore().kept.empty());
}

// A queue kept by the first version, before it knew where a job was found, opens with its
// rows and keeps import roots from then on.
TEST_F(QueueStoreTest, AQueueOfTheFirstVersionIsReadAndCarriedForward) {
  // The database is built with plain SQL instead of the store, since the store would write its
  // present layout. The table has 17 columns and none for an import root. The state 2 in the row
  // is read back below as kJobConverted, and in/a.avi is not created, so a missing source must not
  // stop a job from being restored.
  fs::create_directories(folder.File("state"));
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(StorePath().c_str(), &database), SQLITE_OK);
  const std::string firstVersion =
      "CREATE TABLE jobs ("
      " key INTEGER PRIMARY KEY, path BLOB NOT NULL, size INTEGER NOT NULL, state INTEGER NOT NULL,"
      " output BLOB NOT NULL, error BLOB NOT NULL, exit_status INTEGER NOT NULL, started INTEGER NOT NULL,"
      " tab INTEGER NOT NULL, category_id INTEGER NOT NULL, category_title BLOB NOT NULL, profile_name BLOB NOT NULL,"
      " resolution BLOB NOT NULL, sample_rate BLOB NOT NULL, icon_file BLOB NOT NULL, profile_id INTEGER NOT NULL,"
      " output_folder BLOB NOT NULL);"
      "INSERT INTO jobs VALUES (7, '" + folder.File("in/a.avi") + "', 6, 2, '" + folder.File("out/a.mp4") +
      "', '', 0, 1, 0, 1001, 'MP4', 'HD', '1280x720', '', '', 1101, '" + folder.File("out/") + "');"
      "PRAGMA application_id = 1414942289; PRAGMA user_version = 1;";
  ASSERT_EQ(sqlite3_exec(database, firstVersion.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  // Closed before the store opens the file, so that this connection cannot stand in its way.
  sqlite3_close(database);

  {
    convert::QueueStore::Opened opened = OpenStore();
    ASSERT_EQ(opened.state, convert::QueueStore::OpenState::kKept) << opened.reason;
    ASSERT_EQ(opened.kept.size(), 1u);
    const auto job = convert::RestoreJob(opened.kept[0]);
    EXPECT_EQ(job->State(), convert::kJobConverted);
    EXPECT_EQ(job->OutputPath(), folder.File("out/a.mp4"));
    ASSERT_TRUE(job->StartedWith().has_value());
    EXPECT_EQ(job->StartedWith()->target.resolution, "1280x720");
    // The old row has nothing to say about an import root, so the job gets an empty one.
    EXPECT_EQ(job->ImportRoot(), "");
    convert::JobList jobs(target);
    jobs.AddKeptJobs({job});
    jobs.SetObserver(opened.store.get());
    // Adding a job with a root to the old queue shows that the carried-over table can hold the new
    // value, not merely that it can be read.
    auto added = NewJob("b.avi");
    added->SetImportRoot(folder.File("in"));
    jobs.AddJob(added);
    jobs.SetObserver(nullptr);
  }
  convert::QueueStore::Opened again = OpenStore();
  ASSERT_EQ(again.state, convert::QueueStore::OpenState::kKept) << again.reason;
  ASSERT_EQ(again.kept.size(), 2u);
  // The new job is second because its key comes after 7, the key of the old row.
  EXPECT_EQ(again.kept[1].importRoot, folder.File("in"));
}

// The store keeps an import root as the length of the path it begins, so what comes back
// must be the same folder, or none where the root did not hold the file.
TEST_F(QueueStoreTest, AnImportRootComesBackAsTheFolderItWasOrNotAtAll) {
  // "/media/Trip" is 11 characters long. In the first path those 11 are followed by a slash, so
  // the length brings the root back. "/media/Tripod/clip.MP4" starts with the same 11, but an "o"
  // follows, so it lies in another folder and no root is kept. The second path contains "./" and a
  // double slash, which a plain comparison of prefixes would not match. A path equal to its root
  // has no file below it and gets none.
  struct Case {
    const char* path;
    const char* root;
    const char* restored;
  } cases[] = {
      {"/media/Trip/Day 1/clip.MP4", "/media/Trip", "/media/Trip"},
      {"/media/./Trip//Day 1/clip.MP4", "/media/Trip", "/media/Trip"},
      {"/clip.MP4", "/", "/"},
      {"/media/Trip/clip.MP4", "", ""},
      {"/media/Tripod/clip.MP4", "/media/Trip", ""},
      {"/elsewhere/clip.MP4", "/media/Trip", ""},
      {"/media/Trip", "/media/Trip", ""},
  };
  {
    convert::QueueStore::Opened opened = OpenStore();
    convert::JobList jobs(target);
    jobs.SetObserver(opened.store.get());
    for (const Case& c : cases) {
      // Size and identity are given by hand, so none of these paths has to exist on the disk.
      auto job = std::make_shared<convert::ConversionJob>(c.path, 1, convert::FileIdentity{});
      job->SetImportRoot(c.root);
      jobs.AddJob(job);
    }
    jobs.SetObserver(nullptr);
  }
  convert::QueueStore::Opened opened = OpenStore();
  ASSERT_EQ(opened.kept.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].path);
    EXPECT_EQ(convert::RestoreJob(opened.kept[i])->ImportRoot(), cases[i].restored);
  }
}

// The commit at which a child process dies: the commit hook of every connection it opens
// ends it there, before that commit reaches the file.
int g_dieAtCommit = 0;
// The counter is lowered first and then compared: with 2, the first commit leaves 1 and goes
// ahead, and the second reaches 0 and ends the process. Returning 0 lets SQLite commit; any other
// value would turn the commit into a rollback. _exit runs no destructors or exit handlers, so
// nothing gets tidied up, as in a real kill.
int DieAtTheChosenCommit(void*) {
  if (--g_dieAtCommit == 0) _exit(0);
  return 0;
}
// Has the form of an SQLite extension's entry point, so that SQLite can call it for each
// connection it opens. That way the hook is in place before the store runs its first statement.
int WatchCommits(sqlite3* database, const char**, const sqlite3_api_routines*) {
  sqlite3_commit_hook(database, DieAtTheChosenCommit, nullptr);
  return SQLITE_OK;
}

// The first start killed while it makes the store: the next start finds a new store, not
// a half-made one it would take for another program's file and move aside.
TEST_F(QueueStoreTest, AStartKilledWhileItMakesTheStoreLeavesNothingToMoveAside) {
  // If opening the store takes fewer commits than the number chosen, the child simply finishes,
  // and the round checks an ordinary start followed by another.
  for (int dieAt : {1, 2, 3, 4}) {
    SCOPED_TRACE("killed at commit " + std::to_string(dieAt));
    // Each round starts without a store, as the deaths under test happen while one is being made.
    fs::remove_all(folder.File("state"));
    fs::create_directories(folder.File("state"));
    const pid_t child = fork();
    if (child == 0) {
      // The counter and the extension are set in the child after the fork, so the parent's own
      // connections are not affected.
      g_dieAtCommit = dieAt;
      sqlite3_auto_extension(reinterpret_cast<void (*)()>(WatchCommits));
      convert::QueueStore::Open(StorePath());
      _exit(0);
    }
    int status = -1;
    // Waiting makes sure the child is gone, and its locks with it, before the parent opens the
    // same file. The status is not examined, because the child leaves with 0 whether it died at a
    // commit or got to the end.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    convert::QueueStore::Opened opened = OpenStore();
    EXPECT_EQ(opened.state, convert::QueueStore::OpenState::kKept) << opened.reason;
    EXPECT_TRUE(opened.kept.empty());
    for (const std::string& name : Names(folder.File("state")))
      EXPECT_EQ(name.find(".damaged-"), std::string::npos) << name;
  }
}

TEST_F(QueueStoreTest, AnUnreadableStoreIsMovedAsideAndANewOneBegun) {
  // A good store to damage: a few hundred rows, so truncating it cuts through them.
  {
    convert::QueueStore::Opened opened = OpenStore();
    convert::JobList jobs(target);
    jobs.SetObserver(opened.store.get());
    for (int i = 0; i < 300; ++i) jobs.AddJob(NewJob("clip" + std::to_string(i) + ".avi"));
    jobs.SetObserver(nullptr);
  }
  // Read after the block above has let go of the store, so the bytes are those of a closed
  // database.
  const std::string good = TestFolder::Read(StorePath());
  ASSERT_GT(good.size(), 8192u);
  std::string noise(good.size(), '\0');
  // The fixed seed gives the same noise in every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (char& byte : noise) byte = static_cast<char>(random());
  std::string otherSchema;
  {
    const std::string other = folder.File("other.sqlite");
    // Needs the sqlite3 command on the machine. The result is a sound database, so the store has
    // to notice that it belongs to something else, not that it is broken.
    ASSERT_EQ(std::system(("sqlite3 '" + other + "' 'CREATE TABLE notes(text);' ").c_str()), 0);
    otherSchema = TestFolder::Read(other);
  }
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Half the file plus 100 bytes ends inside a database page, so the first case has both missing
  // pages and a torn one.
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2 + 100)},
      {"random bytes", noise},
      {"a text file", "path=/home/me/clip.avi\nstate=2\n"},
      {"another program's database", otherSchema},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder.File("state"));
    folder.Write("state/queue.sqlite", c.bytes);
    convert::QueueStore::Opened opened = OpenStore();
    EXPECT_EQ(opened.state, convert::QueueStore::OpenState::kMovedAside) << opened.reason;
    EXPECT_TRUE(opened.kept.empty());
    EXPECT_FALSE(opened.reason.empty());
    ASSERT_NE(opened.store, nullptr);
    // rfind with position 0 looks for the text at the very start and nowhere else, which makes it
    // a prefix test. What follows the prefix is left open.
    EXPECT_EQ(opened.asidePath.rfind(StorePath() + ".damaged-", 0), 0u) << opened.asidePath;
    // Byte for byte what it was: nothing was written into it.
    EXPECT_TRUE(TestFolder::Read(opened.asidePath) == c.bytes);
    // The new store works.
    {
      convert::JobList jobs(target);
      jobs.SetObserver(opened.store.get());
      jobs.AddJob(NewJob("new.avi"));
      jobs.SetObserver(nullptr);
    }
    // Released first, so that the second open reads what reached the file and does not meet a
    // store still in use.
    opened.store.reset();
    convert::QueueStore::Opened again = OpenStore();
    EXPECT_EQ(again.state, convert::QueueStore::OpenState::kKept);
    EXPECT_EQ(again.kept.size(), 1u);
  }
}

// A good queue another program holds (the user's sqlite3 shell, say) is not damaged: it
// stays where it is, untouched, and this run keeps nothing.
TEST_F(QueueStoreTest, AQueueHeldByAnotherProgramIsLeftAlone) {
  {
    convert::QueueStore::Opened opened = OpenStore();
    convert::JobList jobs(target);
    jobs.SetObserver(opened.store.get());
    jobs.AddJob(NewJob("a.avi"));
    jobs.SetObserver(nullptr);
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(StorePath().c_str(), &holder), SQLITE_OK);
  // BEGIN EXCLUSIVE takes the lock at once, without waiting for a first write. The store must tell
  // a locked file from a damaged one, because moving it aside would cost the user a good queue.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
  convert::QueueStore::Opened held = OpenStore();
  EXPECT_EQ(held.state, convert::QueueStore::OpenState::kUnusable) << held.reason;
  EXPECT_EQ(held.store, nullptr);
  EXPECT_EQ(Names(folder.File("state")).size(), 3u) << "queue, its journal and the lock; nothing moved aside";
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  // In exclusive locking mode COMMIT does not give up the file lock; closing the connection does.
  // The open below depends on it.
  sqlite3_close(holder);
  EXPECT_EQ(OpenStore().kept.size(), 1u);
}

TEST_F(QueueStoreTest, ASecondCopyCannotTakeTheStoreUntilTheFirstHasLetItGo) {
  convert::QueueStore::Opened first = OpenStore();
  ASSERT_EQ(first.state, convert::QueueStore::OpenState::kKept);
  // Another process, as a second copy of the program would be.
  const pid_t child = fork();
  if (child == 0) {
    const convert::QueueStore::Opened second = convert::QueueStore::Open(StorePath());
    _exit(second.state == convert::QueueStore::OpenState::kInUse && !second.store ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WIFEXITED is tested as well, so a child that crashed does not pass for one that was refused.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  first.store.reset();
  EXPECT_EQ(OpenStore().state, convert::QueueStore::OpenState::kKept);
}

// The engine killed in the middle of a batch with jobs in every state, then started again:
// the same jobs, converted ones kept, the one that was converting waiting with no hidden
// file left, and a second batch converts only what was left.
TEST_F(QueueStoreTest, AKilledBatchComesBackWithItsStatesAndTheNextBatchConvertsOnlyWhatIsLeft) {
  convert_test::LinkConverter(folder.Path());
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/a.mp4"), "160x90", 0.5));
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/c.mp4"), "160x90", 30));
  fs::copy_file(folder.File("in/a.mp4"), folder.File("in/d.mp4"));
  fs::copy_file(folder.File("in/a.mp4"), folder.File("in/e.mp4"));
  folder.Write("in/b.mp4", "not a video");
  // Real time: the 30-second clip is still converting when the engine is killed.
  folder.Write("data/test.txt", "function getparam() return '-vf realtime -c:v mpeg4 -c:a aac', 101 end\n");
  fs::create_directories(folder.File("state"));
  const std::string out = folder.File("out/");

  platform::ChildProcess engine;
  platform::ChildProcess::Options options;
  options.captureOutput = true;
  // The runner is a separate program, so that it can be killed without ending the test. It gets
  // the same store path that OpenStore uses afterwards.
  std::vector<std::string> argv = {QUEUE_BATCH_RUNNER_PATH, StorePath(), folder.Path(), out, folder.File("data/")};
  for (const char* name : {"a", "b", "c", "d", "e"}) argv.push_back(folder.File(std::string("in/") + name + ".mp4"));
  ASSERT_TRUE(engine.Start(argv, options));
  std::string printed, line;
  // Reads one byte at a time and stops as soon as the eleven characters of "begin c.mp4" are
  // together, without waiting for the end of the line. If the runner ends early, read returns 0,
  // the loop stops with some other text in line, and the assertion shows what was printed before.
  for (char byte; line != "begin c.mp4" && read(engine.OutputFd(), &byte, 1) == 1;) {
    if (byte != '\n') {
      line += byte;
      continue;
    }
    printed += line + "\n";
    if (line != "begin c.mp4") line.clear();
  }
  ASSERT_EQ(line, "begin c.mp4") << printed;
  auto hidden = [&] {
    for (const std::string& name : Names(out))
      if (name.rfind(".c.part-", 0) == 0) return true;
    return false;
  };
  // The line can be printed before the converter has created its file. Waiting for the hidden file
  // makes sure that the kill leaves something to be cleared away.
  ASSERT_TRUE(convert_test::WaitUntil(hidden));
  engine.Kill();
  // Waited for, so that the engine has ended before its store is opened here.
  engine.Wait();
  // Its converter dies with it.
  ASSERT_TRUE(convert_test::WaitUntil([] { return convert_test::ChildProcessesNamed("ffmpeg").empty(); }));
  // Kept to show later that the second batch did not write this file again; its name alone would
  // not tell.
  const std::string convertedBefore = TestFolder::Read(out + "a.MP4");
  ASSERT_FALSE(convertedBefore.empty());

  convert::QueueStore::Opened opened = OpenStore();
  ASSERT_EQ(opened.state, convert::QueueStore::OpenState::kKept) << opened.reason;
  convert::JobList jobs(target);
  std::vector<std::shared_ptr<convert::ConversionJob>> restored;
  for (const auto& kept : opened.kept) restored.push_back(convert::RestoreJob(kept));
  jobs.AddKeptJobs(restored);
  jobs.SetObserver(opened.store.get());
  std::vector<std::pair<std::string, convert::JobState>> states;
  for (const auto& job : jobs.Snapshot()) states.emplace_back(job->name, job->State());
  EXPECT_EQ(states, (std::vector<std::pair<std::string, convert::JobState>>{{"a.mp4", convert::kJobConverted},
                                                                            {"b.mp4", convert::kJobFailed},
                                                                            {"c.mp4", convert::kJobWaiting},
                                                                            {"d.mp4", convert::kJobWaiting},
                                                                            {"e.mp4", convert::kJobWaiting}}));
  EXPECT_FALSE(jobs.JobAt(1)->ErrorText().empty());
  // By now the hidden part file of c.mp4 must be gone, and only the finished output is left.
  EXPECT_EQ(Names(out), std::vector<std::string>{"a.MP4"});

  app::DestroySettings();
  app::Settings().LoadSettings();
  {
    // The lock is held just for this block. RunBatch starts after it is released, as a std::mutex
    // cannot be taken twice by one thread.
    std::lock_guard<std::mutex> guard(app::Settings().lock);
    // The new script stops after half a second of output, so the 30-second clip no longer holds up
    // the test.
    folder.Write("data/test.txt", "function getparam() return '-t 0.5 -c:v mpeg4 -c:a aac', 101 end\n");
    app::Settings().dataDirectory = folder.File("data/");
    app::Settings().scripts = {app::ScriptEntry{"test", "", "1", "", "", ""}};
  }
  convert::BatchRequest request;
  request.selection.categoryTitle = "MP4";
  request.outputFolder = out;
  request.workerCount = 3;
  convert::BatchScheduler scheduler(jobs);
  const convert::BatchSummary summary = scheduler.RunBatch(request);
  // Three are c, d and e. The failed b.mp4 is not tried again, or it would fail once more and the
  // next line would not find 0.
  EXPECT_EQ(summary.converted, 3);
  EXPECT_EQ(summary.failed, 0);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"a.MP4", "c.MP4", "d.MP4", "e.MP4"}));
  EXPECT_EQ(TestFolder::Read(out + "a.MP4"), convertedBefore);
  jobs.SetObserver(nullptr);
  opened.store.reset();
  // What the second batch did is kept too.
  int converted = 0;
  // The loop refers to a member of the returned object, which keeps the whole Opened alive until
  // the loop ends.
  for (const auto& kept : OpenStore().kept) converted += kept.state == convert::kJobConverted;
  // a.mp4 from the killed run and the three from this batch.
  EXPECT_EQ(converted, 4);
  // The settings are shared by the whole process, so they are dropped here to keep this test's
  // script and data folder out of later ones.
  app::DestroySettings();
}

}  // namespace
