// tovanix-cli --print-commands: the printed commands, run by a plain loop as another runner
// would run them, must give what a normal run gives.
#ifdef TOVANIX_CLI_PATH
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/ChildProcess.h"
#include "tests/convert/CliProgramFolder.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;
namespace fs = std::filesystem;

namespace {

// One printed line. The strings start empty and LineReader appends to them, so each line needs a
// fresh object.
struct PrintedCommand {
  std::string source, output;
  std::vector<std::string> argv;
};

// Just enough JSON for the printed lines: an object of strings and numbers and one array of strings.
class LineReader {
 public:
  explicit LineReader(const std::string& line) : text_(line) {}

  // True only when the whole line has been used up. Keys may come in any order, and one that is
  // absent leaves its field empty without an error. Spaces between tokens are refused, as is an
  // empty object.
  bool Read(PrintedCommand& command) {
    if (!Take('{')) return false;
    do {
      std::string key;
      if (!String(key) || !Take(':')) return false;
      if (key == "argv") {
        if (!Take('[')) return false;
        if (Peek() == ']') return false;  // a command always names its program
        do {
          command.argv.emplace_back();
          if (!String(command.argv.back())) return false;
        } while (Take(','));
        if (!Take(']')) return false;
      } else if (key == "v" || key == "duration") {
        // Both values are checked for form and then dropped, since the tests compare neither.
        if (!Number()) return false;
      } else if (!String(key == "source" ? command.source : key == "output" ? command.output : unknown_)) {
        return false;
      }
    } while (Take(','));
    // Text behind the closing brace makes the line invalid.
    return Take('}') && at_ == text_.size();
  }

 private:
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  // Moves on only when the character matches, which lets the loops above use it to ask whether
  // another comma follows.
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  // Accepts a run of one or more characters that occur in plain numbers; it does not check their
  // order, and an exponent is refused.
  bool Number() {
    const size_t start = at_;
    while (at_ < text_.size() && std::string("-0123456789.").find(text_[at_]) != std::string::npos) ++at_;
    return at_ > start;
  }
  bool String(std::string& out) {
    if (!Take('"')) return false;
    // An escaped quote is consumed together with its backslash inside the loop, so only a bare
    // quote ends the string.
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (static_cast<unsigned char>(c) < 0x20) return false;  // raw control characters are not JSON
      if (c == '\\') {
        const char escape = text_[at_++];
        if (escape == 'n') c = '\n';
        else if (escape == 't') c = '\t';
        else if (escape == 'u') {
          c = static_cast<char>(std::stoi(text_.substr(at_, 4), nullptr, 16));
          at_ += 4;
        } else c = escape;
      }
      out += c;
    }
    return Take('"');
  }

  const std::string text_;
  size_t at_ = 0;
  // Takes the text of keys the tests do not use, so that reading can go on behind them.
  std::string unknown_;
};

// Gives each test its own program folder. Cli runs the installed program inside it, Run executes
// one printed command, and Files turns an output folder into a map that can be compared.
class TovanixCliPrintCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    convert_test::InstallCli(folder.Path());
  }

  int Cli(std::vector<std::string> arguments, std::string& output) {
    arguments.insert(arguments.begin(), folder.File("tovanix-cli"));
    platform::ChildProcess child;
    platform::ChildProcess::Options options;
    options.captureOutput = true;  // standard error stays apart: the lines must be JSON alone
    // Lets the tests name sources and outputs relative to the program folder.
    options.workingDirectory = folder.Path();
    if (!child.Start(arguments, options)) return -1;
    // Reading comes before waiting: a child whose pipe is full blocks until someone reads, and
    // Wait would then not return.
    output = child.ReadAllOutput();
    return child.Wait();
  }

  static int Run(const std::vector<std::string>& argv) {
    platform::ChildProcess child;
    // No working directory is set, so a printed command has to work without being started from the
    // program folder.
    platform::ChildProcess::Options options;
    options.discardOutput = true;
    if (!child.Start(argv, options)) return -1;
    return child.Wait();
  }

  // Every file below the folder, by its name there, with its bytes.
  static std::map<std::string, std::string> Files(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      // Names relative to the root make the files of two different folders comparable.
      if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = TestFolder::Read(entry.path());
    }
    return files;
  }

  TestFolder folder;
};

TEST_F(TovanixCliPrintCommandsTest, PrintedCommandsRunByALoopGiveTheOutputsOfANormalRun) {
  // Two sources share a base name (the second output gets " (2)"), and one name holds what
  // JSON must escape.
  const std::string odd = "in/odd \"quoted\" back\\slash\ttab.mkv";
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/clip.mp4"), "320x180", 1));
  ASSERT_TRUE(convert_test::MakeClip(folder.File("in/sub/clip.avi"), "160x120", 1));
  ASSERT_TRUE(convert_test::MakeClip(folder.File(odd), "160x90", 1));

  std::string printed;
  ASSERT_EQ(Cli({"--print-commands", "-f", "mp4", "-p", "HD 720p", "-o", "printed", "in"}, printed), 0) << printed;
  // Printing already creates the output folder, because another runner's commands write straight
  // into it.
  EXPECT_TRUE(fs::is_directory(folder.File("printed")));
  EXPECT_TRUE(fs::is_empty(folder.File("printed"))) << "something was converted";

  std::vector<PrintedCommand> commands;
  size_t start = 0;
  // Only lines closed by a newline are read. Afterwards start lies behind the last newline, so an
  // unfinished line shows up as a difference from the printed size.
  for (size_t end; (end = printed.find('\n', start)) != std::string::npos; start = end + 1) {
    PrintedCommand command;
    const std::string line = printed.substr(start, end - start);
    ASSERT_TRUE(LineReader(line).Read(command)) << line;
    commands.push_back(command);
  }
  EXPECT_EQ(start, printed.size()) << "the last line has no end";
  ASSERT_EQ(commands.size(), 3u) << printed;

  std::map<std::string, std::string> outputBySource;
  for (const PrintedCommand& command : commands) {
    outputBySource[command.source] = command.output;
    EXPECT_EQ(command.argv.front(), folder.File("ffmpeg"));
    EXPECT_NE(std::find(command.argv.begin(), command.argv.end(), command.source), command.argv.end());
    EXPECT_EQ(std::find(command.argv.begin(), command.argv.end(), command.output)[1], "-y");
  }
  EXPECT_EQ(outputBySource[folder.File(odd)], folder.File("printed/odd \"quoted\" back\\slash\ttab.MP4"));
  // Cutting off the program folder's path leaves the name below it. The clip directly in "in"
  // keeps the plain name and the one in the subfolder gets the number.
  EXPECT_EQ(outputBySource[folder.File("in/clip.mp4")].substr(folder.Path().size()), "printed/clip.MP4");
  EXPECT_EQ(outputBySource[folder.File("in/sub/clip.avi")].substr(folder.Path().size()), "printed/clip (2).MP4");

  for (const PrintedCommand& command : commands) EXPECT_EQ(Run(command.argv), 0) << command.source;

  std::string normalRun;
  // Same sources, format and profile as the printed run; only the folder differs, so the files
  // must match byte for byte.
  ASSERT_EQ(Cli({"-q", "-f", "mp4", "-p", "HD 720p", "-o", "normal", "in"}, normalRun), 0) << normalRun;
  const auto fromPrinted = Files(folder.File("printed"));
  const auto fromNormal = Files(folder.File("normal"));
  ASSERT_EQ(fromPrinted.size(), 3u);
  for (const auto& [name, bytes] : fromNormal) {
    ASSERT_TRUE(fromPrinted.count(name)) << name;
    // Compared with == inside EXPECT_TRUE so that a mismatch does not print whole media files.
    EXPECT_TRUE(fromPrinted.at(name) == bytes) << name << " differs from the normal run's";
  }
  // The loop finds each normal output among the printed ones; equal counts then rule out extra
  // files.
  EXPECT_EQ(fromPrinted.size(), fromNormal.size());
}

TEST_F(TovanixCliPrintCommandsTest, NothingToPrintOrAWrongCommandLineGivesNoLines) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
  } cases[] = {
      {{"--print-commands", "-f", "mp4", "missing"}, 1},  // nothing found
      {{"--print-commands", "in"}, 2},                     // no target
      {{"--print-commands", "-t", "99999", "in"}, 2},      // no such profile
  };
  // The folder exists but is empty, so status 2 in the last two cases comes from the command line
  // and not from a missing source.
  fs::create_directories(folder.File("in"));
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Cli(c.arguments, output), c.status) << c.arguments.back();
    EXPECT_EQ(output, "") << c.arguments.back();
  }
}

}  // namespace
#endif
