/*
 * Checks the command that BuildConversionCommand makes, in both its forms: one text and a vector
 * of arguments. A table varies the script arguments, the selection and the source resolution, and
 * each row holds only what follows the common head. Every row goes through the same two
 * comparisons, so text and vector cannot drift apart. The second test looks at names that begin
 * like an option or a protocol.
 */
#include "convert/CommandBuilder.h"

#include <gtest/gtest.h>

#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

TEST(CommandBuilderTest, TextKeepsEveryBlankAndTheVectorHoldsTheSameArguments) {
  TestFolder folder;
  const std::string converter = folder.Path() + "ffmpeg";
  convert::EncParamInfo video;
  video.tab = 0;
  video.resolution = "640x480";
  convert::EncParamInfo audio = video;
  audio.tab = 1;
  audio.resolution = "Stereo";
  convert::EncParamInfo device = video;
  device.tab = 2;
  convert::EncParamInfo sameSize = video;
  sameSize.resolution = "";

  // The text keeps quotes and double blanks, the vector has them removed. 640x480 becomes 640x360
  // for a 1920x1080 source, since 640 * 1080 / 1920 = 360, and 0x0 when the source's size is
  // unknown.
  struct Case {
    std::string name, arguments;
    convert::EncParamInfo selection;
    std::string sourceResolution, textTail;
    std::vector<std::string> vectorTail;
  } cases[] = {
      {"script arguments", "-vcodec libx264", video, "1920x1080", "  -vcodec libx264  \"/out/clip.MP4\" -y",
       {"-vcodec", "libx264", "/out/clip.MP4", "-y"}},
      {"built-in size", "", video, "1920x1080", "  -s  640x360 -b:v 1500k  \"/out/clip.MP4\" -y",
       {"-s", "640x360", "-b:v", "1500k", "/out/clip.MP4", "-y"}},
      {"no probe result", "", video, "", "  -s  0x0 -b:v 1500k  \"/out/clip.MP4\" -y",
       {"-s", "0x0", "-b:v", "1500k", "/out/clip.MP4", "-y"}},
      {"audio channels are no size", "", audio, "1920x1080", "  \"/out/clip.MP4\" -y", {"/out/clip.MP4", "-y"}},
      {"devices get no built-in size", "", device, "1920x1080", "  \"/out/clip.MP4\" -y", {"/out/clip.MP4", "-y"}},
      {"same size as source", "", sameSize, "1920x1080", "  \"/out/clip.MP4\" -y", {"/out/clip.MP4", "-y"}},
      {"quoted script argument", "-metadata title=\"a b\"", video, "", "  -metadata title=\"a b\"  \"/out/clip.MP4\" -y",
       {"-metadata", "title=a b", "/out/clip.MP4", "-y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const convert::ConverterCommand command =
        convert::BuildConversionCommand("/in/clip.avi", c.arguments, c.selection, c.sourceResolution, "/out/clip.MP4");
    EXPECT_EQ(command.text, "\"" + converter + "\" -i \"/in/clip.avi\"  -threads 2" + c.textTail);
    std::vector<std::string> expected = {converter, "-i", "/in/clip.avi", "-threads", "2"};
    expected.insert(expected.end(), c.vectorTail.begin(), c.vectorTail.end());
    EXPECT_EQ(command.arguments, expected);
  }
}

TEST(CommandBuilderTest, RelativeNamesCannotPoseAsOptionsOrProtocols) {
  convert::EncParamInfo selection;
  const convert::ConverterCommand command =
      convert::BuildConversionCommand("-i", "", selection, "", "concat:x|y.MP4");
  // With no script arguments the vector is converter, -i, input, -threads, 2, output, so the two
  // names sit at 2 and 5.
  EXPECT_EQ(command.arguments[2], "file:-i");
  EXPECT_EQ(command.arguments[5], "file:concat:x|y.MP4");
}

}  // namespace
