// Whether a file at a job's output name is the job's whole output, with real media made by
// the system's converter and probed as a batch probes it.
#include "convert/WholeOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

TEST(WholeOutputTest, OnlyMediaOfTheSourcesDurationWithinASecondIsWhole) {
  TestFolder folder;
  convert_test::LinkConverter(folder.Path());
  const std::string source = folder.File("in/source.mkv");
  ASSERT_TRUE(convert_test::MakeClip(source, "160x90", 3));
  ASSERT_TRUE(convert_test::MakeClip(folder.File("out/same.mp4"), "160x90", 3));
  ASSERT_TRUE(convert_test::MakeClip(folder.File("out/close.mp4"), "160x90", 2.4));
  ASSERT_TRUE(convert_test::MakeClip(folder.File("out/shorter.mp4"), "160x90", 1));
  ASSERT_TRUE(convert_test::MakeClip(folder.File("out/audio.mp3"), "", 3));
  // The first half of a whole file: its index (at the end) is missing.
  const std::string whole = TestFolder::Read(folder.File("out/same.mp4"));
  folder.Write("out/truncated.mp4", whole.substr(0, whole.size() / 2));
  folder.Write("out/text.mp4", "not media at all\n");
  folder.Write("out/empty.mp4", "");

  struct Case {
    const char* output;
    const char* source;  // empty: the clip
    bool whole;
  } cases[] = {
      {"out/same.mp4", "", true},
      {"out/close.mp4", "", true},
      {"out/audio.mp3", "", true},
      {"out/shorter.mp4", "", false},
      {"out/truncated.mp4", "", false},
      {"out/text.mp4", "", false},
      {"out/empty.mp4", "", false},
      {"out/missing.mp4", "", false},
      // A source whose duration nobody can read proves nothing.
      {"out/same.mp4", "out/text.mp4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.output) + " of " + c.source);
    const std::string from = *c.source ? folder.File(c.source) : source;
    EXPECT_EQ(convert::IsWholeOutputOf(folder.File(c.output), from), c.whole);
  }
}

}  // namespace
