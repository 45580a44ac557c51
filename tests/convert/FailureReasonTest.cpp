/*
 * Checks how a converter's error text is cut down to the few lines that say why it failed. One
 * test feeds fixed texts and a line limit to the reducing function and compares the whole answer;
 * the other runs the real converter into a write that must fail and passes its captured text
 * through the same function.
 */
#include "convert/FailureReason.h"

#include <gtest/gtest.h>

#include "convert/ConversionRun.h"
#include "convert/ConverterCommand.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"

namespace {

TEST(FailureReasonTest, GivesTheConvertersOwnWordsWithoutMarksOrStatistics) {
  struct Case {
    const char* name;
    const char* errorText;
    // The most lines the answer may have, counted from the end: of a, b and c with a limit of 1
    // only "c" is left. Lines that are dropped as marks, statistics or the generic ending do not
    // use up the limit.
    size_t lines;
    const char* reason;
  } cases[] = {
      {"nothing", "", 2, ""},
      {"one line", "one line", 2, "one line"},
      {"no error named: the last lines", "a\r\nb\r\nc\r\n", 1, "c"},
      {"the generic last line names no cause", "banner\nInput #0\n\nError opening output\nConversion failed!\n", 2,
       "Error opening output"},
      {"only the generic line", "Conversion failed!\n", 2, "Conversion failed!"},
      {"component marks dropped",
       "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55adad565840] moov atom not found\nbad.mp4: Invalid data found when processing input\n",
       2, "moov atom not found\nbad.mp4: Invalid data found when processing input"},
      {"full disk at the header, encoder notes after it",
       "Could not write header for output file #0 (incorrect codec parameters ?): No space left on device\n"
       "Error initializing output stream 0:0 -- \n[aac @ 0x55f93c832e80] Qavg: 102.568\n"
       "[aac @ 0x55f93c832e80] 2 frames left in the queue on closing\nConversion failed!\n",
       2,
       "Could not write header for output file #0 (incorrect codec parameters ?): No space left on device\n"
       "Error initializing output stream 0:0 --"},
      {"full disk at the end, statistics after it",
       "Error writing trailer of /o/x.mp4: No space left on device\n"
       "video:147kB audio:34kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\n"
       "[aac @ 0x55b147ae5dc0] Qavg: 109.398\n",
       2, "Error writing trailer of /o/x.mp4: No space left on device"},
      {"a bracket that is no mark stays", "[q] pressed\n", 2, "[q] pressed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convert::FailureReason(c.errorText, c.lines), c.reason);
  }
}

// The real converter writing to a device that is always full.
TEST(FailureReasonTest, AFullDiskIsNamedAsTheConverterNamesIt) {
  testing_support::TestFolder folder;
  const std::string clip = folder.Path() + "clip.mp4";
  ASSERT_TRUE(convert_test::MakeClip(clip));
  convert::ConverterCommand command;
  // Writes to /dev/full fail with "no space left". The name has no extension, so "-f mp4" must
  // give the format, and "-y" is needed because the device already exists.
  command.arguments = {"ffmpeg", "-nostdin", "-i", clip, "-c:v", "mpeg4", "-f", "mp4", "/dev/full", "-y"};
  const convert::ConversionResult result = convert::RunConversion(command, 1.0, nullptr);
  // Without a started process there would be no error text to judge, so the test stops here.
  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.Succeeded());
  const std::string reason = convert::FailureReason(result.errorText);
  EXPECT_NE(reason.find("No space left on device"), std::string::npos) << reason;
  EXPECT_EQ(reason.find(" @ 0x"), std::string::npos) << reason;
}

}  // namespace
