/*
 * Drives the app's log through real files. The log tests open it at a path in a per-test folder,
 * write through the app functions, and read the bytes back once the writers are done. Those bytes
 * are UTF-16LE behind a two-byte mark, so they are decoded to UTF-8 before text is compared. The
 * open log is state shared by the whole process, which is why the fixture closes it after each
 * test. Two tests fork real processes to race on one file; the last two check the time stamp,
 * plain text file and system error helpers.
 */
#include "app/Log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <thread>
#include <vector>

#include "app/LogCommands.h"
#include "app/ProductIdentity.h"
#include "platform/CodePage.h"
#include "tests/support/TestFolder.h"

namespace {

// The log's UTF-16LE bytes as UTF-8 text (without a leading mark).
std::string Decode(const std::string& bytes, bool& hadMark) {
  // The size is checked first, so an empty or one-byte file counts as having no mark instead of
  // being read past its end.
  hadMark = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  std::u16string wide;
  // The i + 1 bound leaves out an odd last byte, which cannot form a UTF-16 unit.
  for (size_t i = hadMark ? 2 : 0; i + 1 < bytes.size(); i += 2) {
    // Low byte first: B6 72 becomes 0x72B6, 状. Without the unsigned casts a byte from 0x80 up
    // could be sign-extended and spoil the upper bits.
    wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return platform::Utf16ToUtf8(wide);
}

// A matching stamp has 19 characters. The offsets 19 and 20 used below rest on that length.
const std::regex kStamp(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d)");

class LogTest : public ::testing::Test {
 protected:
  // Also runs when an ASSERT leaves a test early, so no open log is carried into the next one.
  // Tests that closed the log themselves make this a second CloseLog.
  void TearDown() override { app::CloseLog(); }
  std::string LogText(bool& hadMark) { return Decode(testing_support::TestFolder::Read(path), hadMark); }
  testing_support::TestFolder folder;
  // Built from folder, so it must stay declared after it: members are initialised in order of
  // declaration.
  std::string path = folder.File("quarvel.txt");
};

}  // namespace

TEST_F(LogTest, NewLogStartsWithMarkAndStartLineAndEndsWithExit) {
  ASSERT_TRUE(app::OpenLog(path));
  EXPECT_TRUE(app::WriteLog("状态 text"));
  app::CloseLog();
  EXPECT_FALSE(app::WriteLog("after close"));
  bool mark = false;
  const std::string text = LogText(mark);
  EXPECT_TRUE(mark);
  // regex_match must cover the whole text, so a stray line such as "after close" would fail it.
  // The day may begin with a space, as __DATE__ pads days below 10.
  EXPECT_TRUE(std::regex_match(text, std::regex(
      R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\|init appver: 2020 vercode: 101 compiled: [A-Z][a-z]{2} [ 1-3]\d \d{4}\r\n)"
      R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\|状态 text\r\n)"
      R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\|exit\r\n)"))) << text;
}

TEST_F(LogTest, SizeLimitEmptiesOnlyLogsOverOneMebibyte) {
  // The limit itself is still allowed: a log of exactly that size is kept and appended to, one
  // byte more and it is emptied on opening.
  for (int64_t size : {app::kLogSizeLimit, app::kLogSizeLimit + 1}) {
    SCOPED_TRACE(size);
    std::string big(static_cast<size_t>(size), 'a');
    big[0] = '\xFF';
    big[1] = '\xFE';
    folder.Write("quarvel.txt", big);
    ASSERT_TRUE(app::OpenLog(path));
    app::CloseLog();
    const std::string bytes = testing_support::TestFolder::Read(path);
    if (size == app::kLogSizeLimit) {
      // The old content must still be there byte for byte, with the new lines behind it.
      EXPECT_EQ(bytes.compare(0, big.size(), big), 0);
      EXPECT_GT(bytes.size(), big.size());
    } else {
      bool mark = false;
      const std::string text = Decode(bytes, mark);
      EXPECT_TRUE(mark);  // an emptied log starts again with its mark
      // Offset 19 is the bar right after the first stamp, so nothing of the old content is left
      // before the start line.
      EXPECT_EQ(text.find("|init appver: 2020"), 19u);
    }
  }
}

TEST_F(LogTest, ABadByteCostsOneQuestionMarkAndNothingAfterIt) {
  platform::SetAnsiCodePageForTesting("UTF-8");
  ASSERT_TRUE(app::OpenLog(path));
  // In UTF-8, E9 opens a three-byte sequence, but the dot after it is no continuation byte. Only
  // E9 may be replaced; the conversion has to go on at the dot.
  app::WriteLog("caf\xE9.mp4");
  app::CloseLog();
  platform::SetAnsiCodePageForTesting("");
  bool mark = false;
  EXPECT_NE(LogText(mark).find("|caf?.mp4\r\n"), std::string::npos) << LogText(mark);
}

// The window and the command-line converter share one log: lines of two processes
// writing at once must all arrive, whole.
TEST_F(LogTest, TwoProcessesWritingAtOnceLoseNoLine) {
  constexpr int kLines = 5000;
  ASSERT_TRUE(app::OpenLog(path));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it never runs the fixture's teardown or the remaining tests
  // in a second copy of the runner.
  if (child == 0) {
    // A process of its own opens the log itself, as the other program does.
    if (!app::OpenLog(path)) _exit(2);
    for (int i = 0; i < kLines; ++i) app::WriteLog("child line");
    _exit(0);
  }
  for (int i = 0; i < kLines; ++i) app::WriteLog("parent line");
  int status = 0;
  // Waiting for the child before reading ensures that its lines have all been written. Exit status
  // 2 would mean it could not open the log.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  app::CloseLog();

  bool mark = false;
  const std::string text = LogText(mark);
  EXPECT_TRUE(mark);
  // The searched text includes the bar and the line end, so a line torn by the other process is
  // not counted.
  auto count = [&text](const std::string& line) {
    int found = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++found;
    return found;
  };
  EXPECT_EQ(count("|child line\r\n"), kLines);
  EXPECT_EQ(count("|parent line\r\n"), kLines);
}

// Processes started together all make the log: one mark, at the start, however their
// opening and first lines interleave.
TEST_F(LogTest, ProcessesMakingTheLogAtOnceLeaveOneMarkAtTheStart) {
  for (int round = 0; round < 20; ++round) {
    // Each round must start without a file, as the race is about who creates it.
    std::filesystem::remove(path);
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 6; ++i) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // read returns 0 only when every write end of the pipe is closed, so each child has to
        // give up its inherited copy or none would ever start.
        close(gate[1]);
        char go;
        // All wait for the gate to close, then race.
        if (read(gate[0], &go, 1) != 0) _exit(3);
        if (!app::OpenLog(path)) _exit(2);
        app::WriteLog("line");
        _exit(0);
      }
      children.push_back(child);
    }
    close(gate[0]);
    // Closing the last write end lets all the waiting children go at once.
    close(gate[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string bytes = testing_support::TestFolder::Read(path);
    ASSERT_EQ(bytes.compare(0, 2, "\xFF\xFE"), 0) << "round " << round;
    int marks = 0;
    // Steps by two bytes to look at whole UTF-16 units; a match across two neighbouring units
    // would not be a mark.
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) marks += bytes[at] == '\xFF' && bytes[at + 1] == '\xFE';
    EXPECT_EQ(marks, 1) << "round " << round;
    bool mark = false;
    const std::string text = Decode(bytes, mark);
    // Six children write a start line and "line" each, which makes 12. There are no exit lines
    // because they leave without CloseLog.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12) << text;
  }
}

TEST_F(LogTest, GbkTextsAreConvertedToUtf16) {
  platform::SetAnsiCodePageForTesting("GBK");
  ASSERT_TRUE(app::OpenLog(path));
  // Two bytes make one character here: C8 D5 is 日 and D6 BE is 志.
  app::WriteLog("\xC8\xD5\xD6\xBE");  // 日志
  app::CloseLog();
  platform::SetAnsiCodePageForTesting("");
  bool mark = false;
  EXPECT_NE(LogText(mark).find("|日志\r\n"), std::string::npos);
}

TEST_F(LogTest, ConcurrentWritersNeverInterleaveInsideALine) {
  ASSERT_TRUE(app::OpenLog(path));
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([t] {
      // Each thread has its own digit and letter, so a mixed line shows: thread 2 writes "writer2"
      // and 300 times 'c'.
      const std::string line = "writer" + std::to_string(t) + std::string(300, static_cast<char>('a' + t));
      for (int i = 0; i < 200; ++i) app::WriteLog(line);
    });
  }
  for (auto& w : writers) w.join();
  app::CloseLog();
  bool mark = false;
  const std::string text = LogText(mark);
  int lines = 0;
  for (size_t pos = 0, end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
    const std::string line = text.substr(pos, end - pos);
    ++lines;
    // The start and exit lines are counted but have no writer text to check.
    if (line.find("|writer") == std::string::npos) continue;
    const char letter = line.back();
    EXPECT_EQ(line.substr(20, 6), "writer");
    // After the 19-character stamp and the bar, "writer" is at 20, the digit at 26 and the letters
    // from 27. A line ending in 'c' must have the digit '0' + 2, which is '2'.
    EXPECT_EQ(line.substr(26, 1), std::string(1, static_cast<char>('0' + letter - 'a')));
    EXPECT_EQ(line.find_first_not_of(letter, 27), std::string::npos);
  }
  // 800 written lines and the start and exit lines: 802.
  EXPECT_EQ(lines, 2 + 4 * 200);
}

TEST_F(LogTest, ClearingLeavesAFreshLogWithMarkAndStartLine) {
  ASSERT_TRUE(app::OpenLog(path));
  app::WriteLog("old line");
  app::ClearLog();
  app::CloseLog();
  bool mark = false;
  const std::string text = LogText(mark);
  EXPECT_TRUE(mark);
  EXPECT_EQ(text.find("old line"), std::string::npos);
  EXPECT_EQ(text.find("日志清除成功"), std::string::npos);  // shown while the log was closed
  EXPECT_NE(text.find("|init appver:"), std::string::npos);
  // The path is still known after the log was cleared and closed.
  EXPECT_EQ(app::LogFilePath(), path);
}

TEST_F(LogTest, TimeStampAndTextFileWriter) {
  EXPECT_TRUE(std::regex_match(app::FileTimeStamp(), kStamp));
  const std::string file = folder.File("script.log");
  ASSERT_TRUE(app::WriteTextFile(file, "first", false));
  ASSERT_TRUE(app::WriteTextFile(file, "+more", true));
  EXPECT_EQ(testing_support::TestFolder::Read(file), "first+more");
  // The length is given because the literal alone would end at its zero byte. With false the file
  // is replaced, where true above appended to it.
  ASSERT_TRUE(app::WriteTextFile(file, std::string("a\0b", 3), false));
  EXPECT_EQ(testing_support::TestFolder::Read(file), std::string("a\0b", 3));
  // Missing parent folders are not created; the write fails.
  EXPECT_FALSE(app::WriteTextFile(folder.File("no/such/dir/f"), "x", false));
}

TEST_F(LogTest, SystemErrorTextDescribesErrno) {
  // Set directly before the call, since anything run in between may change errno.
  errno = ENOENT;
  EXPECT_EQ(app::SystemErrorText(), "No such file or directory");
  errno = 99999;
  EXPECT_EQ(app::SystemErrorText(), "No text found for this error number.");
}
