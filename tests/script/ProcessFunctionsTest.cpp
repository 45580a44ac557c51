/*
 * Starts real programs and shell batches through the vesk table of a loaded Lua script and judges
 * them by the files they leave behind. A test builds a Lua chunk as text, loads it with Load, and
 * lets check compare the packed results of R; ExpectChecksPassed then reports those comparisons to
 * the C++ side. Programs started by exec may still be running when the call returns, so their
 * output has to be awaited with WaitForFile before it is read.
 */
#include "script/ProcessFunctions.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/PathHelpers.h"
#include "tests/script/LuaScriptTest.h"

namespace {

using testing_support::LuaScriptTest;
using testing_support::TestFolder;

// Waits (bounded) for a file that a started program writes (whole, or renamed in place).
bool WaitForFile(const std::string& path) {
  // At most 1000 rounds of 10 ms, so about ten seconds before giving up. The file is looked up
  // once more after the loop, which makes that last look the result.
  for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::filesystem::exists(path);
}

class ProcessFunctionsTest : public LuaScriptTest {
 protected:
  // A program that writes each of its arguments on a line of its own into path.
  std::string ArgumentRecorder(const std::string& path) {
    // The arguments go into path.part first and are then renamed to path, so a waiting test cannot
    // see the file half written.
    const std::string program = folder.Write("bin/record-arguments",
                                             "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                                 path + ".part'\n/bin/mv '" + path + ".part' '" + path + "'\n");
    chmod(program.c_str(), 0755);
    return program;
  }
};

TEST_F(ProcessFunctionsTest, ExecSplitsLikeWindowsAndUsesNoShell) {
  const std::string record = folder.File("arguments.txt");
  const std::string program = ArgumentRecorder(record);
  // The Lua long bracket passes backslashes and quotes on untouched, so exec receives them raw. "a
  // b" becomes one argument, c\d keeps its backslash, and "x\"y" becomes x"y.
  ASSERT_TRUE(Load("check('started', R((vesk.exec([[\"" + program +
                   "\" \"a b\" c\\d \"x\\\"y\" $(touch " + folder.File("pwned") + ") ; &]]))), R(true))\n"));
  ExpectChecksPassed();
  ASSERT_TRUE(WaitForFile(record));
  EXPECT_EQ(TestFolder::Read(record), "a b\nc\\d\nx\"y\n$(touch\n" + folder.File("pwned") + ")\n;\n&\n");
  // A shell would have run the $(touch ...) part and created this file; here it arrived as two
  // plain arguments split at the blank.
  EXPECT_FALSE(std::filesystem::exists(folder.File("pwned")));
}

TEST_F(ProcessFunctionsTest, ExecResults) {
  ASSERT_TRUE(Load(R"lua(
check("not found", R(vesk.exec("no-such-program-tovanix")), R(false, "No such file or directory"))
check("empty line", R(vesk.run("")), R(false, "No such file or directory"))
check("no text", R(vesk.createprocess({})), R(false, "No such file or directory"))
local started, message = vesk.open("true")
check("on PATH", R(started, type(message)), R(true, "string"))
local none = R(vesk.exec())
check("no argument", R(none.n, none[1], type(none[2])), R(2, false, "string"))
)lua"));
  ExpectChecksPassed();
}

TEST_F(ProcessFunctionsTest, BatchRunsInTheChosenFolderAndIsDeleted) {
  const std::string result = folder.File("result.txt");
  // The batch reports the path it was started from and copies itself.
  const std::string commands = "printf '%s' \"$0\" > '" + result + "'\ncat \"$0\" > '" + result + ".copy'";
  struct Case {
    const char* name;
    std::string folderArgument;  // Lua expression
    std::string expectedFolder;
  };
  // A missing last folder is created, but a missing parent is not: that case falls back to the
  // program folder, as nil and an empty text do.
  const Case cases[] = {
      {"existing folder", "'" + folder.Path() + "batch'", folder.Path() + "batch/"},
      {"folder made now", "'" + folder.Path() + "made'", folder.Path() + "made/"},
      {"parent missing", "'" + folder.Path() + "no/such/folder'", folder.Path()},
      {"no folder", "nil", folder.Path()},
      {"empty folder", "''", folder.Path()},
  };
  std::filesystem::create_directory(folder.File("batch"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the result of the previous case could pass for the output of this one.
    std::filesystem::remove(result);
    ASSERT_TRUE(Load("check('runbat', R(vesk.runbat([[" + commands + "]], " + c.folderArgument + ")), R(true))\n"));
    ExpectChecksPassed();
    EXPECT_EQ(TestFolder::Read(result), c.expectedFolder + "tempbat.bat");
    EXPECT_EQ(TestFolder::Read(result + ".copy"), commands) << "the bytes as given, no line end added";
    EXPECT_FALSE(std::filesystem::exists(c.expectedFolder + "tempbat.bat"));
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("no")));
}

TEST_F(ProcessFunctionsTest, BatchTimeLimitReturnsWhileTheBatchRunsOn) {
  const std::string late = folder.File("late.txt");
  // The batch sleeps three seconds against a limit of 200, so runbat has to return long before
  // late.txt is written. The doubled backslashes leave \n for Lua to turn into line ends.
  ASSERT_TRUE(Load("check('runbat', R(vesk.runbat('sleep 3\\necho late > " + late + "\\n', nil, 200)), R(true))\n"
                   "check('no argument', R(vesk.runbat()), R(false))\n"));
  ExpectChecksPassed();
  EXPECT_FALSE(std::filesystem::exists(late)) << "runbat waited for the whole batch";
  EXPECT_FALSE(std::filesystem::exists(folder.File("tempbat.bat")));
  // The batch still runs to its end from the deleted file.
  EXPECT_TRUE(WaitForFile(late));
}

TEST_F(ProcessFunctionsTest, BatchFileThatCannotBeCreated) {
  app::SetProgramDirectoryForTesting("/nonexistent-tovanix-folder/");
  testing::internal::CaptureStdout();
  // With no folder given, the batch goes into the program directory, which was just pointed at a
  // folder that does not exist. Error code 2 in the expected output is ENOENT.
  const bool started = script::RunBatch("true", std::nullopt, std::nullopt);
  const std::string output = testing::internal::GetCapturedStdout();
  app::SetProgramDirectoryForTesting(folder.Path());
  EXPECT_FALSE(started);
  EXPECT_EQ(output, "create tempbat.bat file failed, error code: 2\r\n");
}

}  // namespace
