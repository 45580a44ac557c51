/*
 * Runs the built probe service on generated media and compares its answers with what the converter
 * gives for the same files. Durations and resolutions are compared as parsed from the two reports,
 * pictures by whether they exist, by size and, for a rotated clip, by colour. The media come from
 * the converter too, which is linked into the temporary folder before each test. The last test
 * keeps one service over several requests and checks the outcomes for programs that cannot serve.
 */
#include "convert/ProbeService.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "convert/ConverterCommand.h"
#include "convert/ConverterRunner.h"
#include "convert/MediaProbe.h"
#include "convert/PreviewBox.h"
#include "platform/ImageInfo.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"
#include "tools/program-folder/PortableProgramFolder.h"

using testing_support::TestFolder;

namespace {

// An empty file counts as absent, so a preview that was created but never filled does not pass for
// a picture.
bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// What today's converter processes give for a file: report and full-size first picture.
struct ConverterResult {
  std::string report;
  std::string preview;
};
// Runs the converter twice, for the report and for the picture. The second result is ignored
// because sound and broken files have no picture; preview holds the path either way, and callers
// ask Exists about it.
ConverterResult ProbeWithConverter(const std::string& media, const std::string& preview) {
  ConverterResult result;
  result.report = convert::RunCaptured(convert::ProbeCommand(media));
  convert::RunAndWait(convert::PreviewCommand(media, preview), convert::kNoTimeLimit);
  result.preview = preview;
  return result;
}

struct MediaCase {
  std::string name;
  std::vector<std::string> make;  // converter arguments that write the file; empty: bytes
  std::string bytes;
  int shownWidth = 0, shownHeight = 0;  // the upright picture with square pixels; 0: none
};

// Two colours side by side, so a picture turned the wrong way shows.
const std::string kHalves = "color=c=red:s=160x90:d=1[l];color=c=blue:s=160x90:d=1[r];[l][r]hstack";

class ProbeServiceTest : public testing::Test {
 protected:
  void SetUp() override { convert_test::LinkConverter(folder_.Path()); }

  // Uses a new service object for each file, so nothing from one probe can colour the next. Any
  // outcome but kAnswered is recorded as a failure without stopping the caller, which goes on with
  // the answer as it was left.
  convert::ProbeAnswer Ask(const std::string& media, const std::string& preview) {
    convert::ProbeService service(program_folder::BuiltProbeService());
    convert::ProbeRequest request{convert::ConverterFileArgument(media), preview, convert::kPreviewBoxWidth,
                                  convert::kPreviewBoxHeight};
    convert::ProbeAnswer answer;
    EXPECT_EQ(service.Ask(request, 20000, nullptr, answer), convert::ProbeService::Outcome::kAnswered) << media;
    return answer;
  }

  TestFolder folder_;
};

TEST_F(ProbeServiceTest, AnswersEqualTheConverterOnATableOfMedia) {
  const std::string lavfi = "lavfi";
  // Shown sizes count square pixels: 720x576 marked 4:3 is 576 * 4 / 3 = 768 wide. The 3725
  // seconds of long.ts are 01:02:05, so hours, minutes and seconds all differ from zero. The name
  // containing "Video: 9x9" ends up in the report's input line, where a careless parser would take
  // 9x9 for the resolution.
  const MediaCase cases[] = {
      {"clip.mp4", {"-f", lavfi, "-i", "testsrc=size=320x180:rate=25", "-f", lavfi, "-i", "sine", "-t", "1",
                    "-pix_fmt", "yuv420p"}, {}, 320, 180},
      {"wide 1080p.mkv", {"-f", lavfi, "-i", "testsrc=size=1920x1080:rate=5", "-t", "2.5", "-c:v", "mpeg4"}, {},
       1920, 1080},
      {"odd size.mkv", {"-f", lavfi, "-i", "testsrc=size=321x241:rate=10", "-t", "1", "-c:v", "ffv1"}, {}, 321, 241},
      {"tall.mp4", {"-f", lavfi, "-i", "testsrc=size=90x320:rate=10", "-t", "1", "-pix_fmt", "yuv420p"}, {}, 90, 320},
      {"anamorphic.mpg", {"-f", lavfi, "-i", "testsrc=size=720x576:rate=25", "-t", "1", "-c:v", "mpeg2video",
                          "-aspect", "4:3"}, {}, 768, 576},
      {"long.ts", {"-f", lavfi, "-i", "testsrc=size=160x90:rate=1", "-t", "3725", "-c:v", "mpeg2video"}, {}, 160, 90},
      {"tone.mp3", {"-f", lavfi, "-i", "sine", "-t", "2"}, {}, 0, 0},
      {"tab\there and\nline feed, Video: 9x9, odd.mp4",
       {"-f", lavfi, "-i", "testsrc=size=160x90:rate=10", "-t", "1", "-pix_fmt", "yuv420p"}, {}, 160, 90},
      {"zero.mp4", {}, "", 0, 0},
      {"not media.avi", {}, "just some text, not a film\n", 0, 0},
  };
  for (const MediaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string media = folder_.File("media/" + c.name);
    if (c.make.empty()) {
      folder_.Write("media/" + c.name, c.bytes);
    } else {
      std::vector<std::string> arguments = c.make;
      arguments.push_back(media);
      // The converter does not create missing folders for its output.
      std::filesystem::create_directories(folder_.File("media"));
      ASSERT_TRUE(convert_test::RunConverter(arguments));
    }
    const ConverterResult old = ProbeWithConverter(media, folder_.File("old.jpg"));
    const std::string preview = folder_.File("new.jpg");
    const convert::ProbeAnswer answer = Ask(media, preview);

    EXPECT_EQ(convert::ParseDuration(answer.report), convert::ParseDuration(old.report));
    EXPECT_EQ(convert::ParseVideoResolution(answer.report), convert::ParseVideoResolution(old.report));
    // The flag is held against the disk first, then the disk against the converter, so a service
    // that claims a picture it did not write fails here.
    EXPECT_EQ(answer.previewWritten, Exists(preview));
    EXPECT_EQ(Exists(preview), Exists(old.preview));
    // The converter's picture is full size, so the expected size comes from FitInside instead.
    if (c.shownWidth > 0) {
      const convert::PictureSize expected =
          convert::FitInside(c.shownWidth, c.shownHeight, convert::kPreviewBoxWidth, convert::kPreviewBoxHeight);
      int width = 0, height = 0;
      ASSERT_TRUE(platform::ImagePixelSize(preview, width, height));
      EXPECT_EQ(width, expected.width);
      EXPECT_EQ(height, expected.height);
    }
    // Both names are used again in the next round; a picture left behind would make a file without
    // one, such as tone.mp3, seem to have it.
    std::filesystem::remove(preview);
    std::filesystem::remove(old.preview);
  }
}

TEST_F(ProbeServiceTest, ATruncatedFileAndARotatedOneGiveWhatTheConverterGives) {
  std::filesystem::create_directories(folder_.File("media"));
  const std::string whole = folder_.File("media/whole.mp4");
  ASSERT_TRUE(convert_test::RunConverter({"-f", "lavfi", "-i", kHalves, "-pix_fmt", "yuv420p", whole}));
  const std::string rotated = folder_.File("media/rotated.mp4");
  // Copying the stream leaves the stored pixels at 320x90; only the metadata asks for the turn, so
  // the service has to apply it itself.
  ASSERT_TRUE(convert_test::RunConverter({"-i", whole, "-c", "copy", "-metadata:s:v:0", "rotate=90", rotated}));
  // By default the converter writes an mp4's index after the frames, so a cut this early loses it.
  const std::string truncated = folder_.Write("media/truncated.mp4", TestFolder::Read(whole).substr(0, 2000));

  // The rotated file must stay last: the checks after the loop read the old.jpg and new.jpg it
  // leaves.
  for (const std::string& media : {truncated, rotated}) {
    SCOPED_TRACE(media);
    const ConverterResult old = ProbeWithConverter(media, folder_.File("old.jpg"));
    const convert::ProbeAnswer answer = Ask(media, folder_.File("new.jpg"));
    EXPECT_EQ(convert::ParseDuration(answer.report), convert::ParseDuration(old.report));
    EXPECT_EQ(convert::ParseVideoResolution(answer.report), convert::ParseVideoResolution(old.report));
    EXPECT_EQ(answer.previewWritten, Exists(old.preview));
  }
  // Upright like the converter's picture: 320x90 turned a quarter becomes 90 wide and 320
  // high, and both pictures have the same colour at the top and at the bottom.
  int width = 0, height = 0;
  ASSERT_TRUE(platform::ImagePixelSize(folder_.File("new.jpg"), width, height));
  // Fitting 90x320 to a height of 90 gives a width of 90 * 90 / 320 = 25.3, which becomes 25.
  EXPECT_EQ(width, 25);
  EXPECT_EQ(height, 90);
  // Each picture is read as one column of two pixels with three bytes each: 0 to 2 are the top's
  // red, green and blue, 3 to 5 the bottom's.
  const std::vector<unsigned char> theirs = convert_test::RgbPixels(folder_.File("old.jpg"), 1, 2);
  const std::vector<unsigned char> ours = convert_test::RgbPixels(folder_.File("new.jpg"), 1, 2);
  ASSERT_EQ(theirs.size(), 6u);
  ASSERT_EQ(ours.size(), 6u);
  // The tolerance leaves room for JPEG loss and for the two pictures being scaled down from
  // different sizes.
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(ours[i], theirs[i], 40) << "byte " << i;
  // A quarter turn the wrong way would keep the size of 25x90 but put red on top.
  EXPECT_GT(ours[2], ours[0]);  // blue on top
  EXPECT_GT(ours[3], ours[5]);  // red below
}

// A small file may declare a picture of gigabytes; the service reports it without
// decoding it, while an ordinary picture still gets its preview.
TEST_F(ProbeServiceTest, APictureAboveThePixelLimitIsReportedButNotDecoded) {
  std::filesystem::create_directories(folder_.File("media"));
  // The larger picture has 10240 * 10240 = 104,857,600 pixels. The size text names the file, sets
  // the converter's colour source and is also the resolution expected in the report.
  struct Case {
    std::string size;
    bool preview;
  } cases[] = {
      {"10240x10240", false},  // just above the limit; a single grey colour packs small
      {"320x240", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string picture = folder_.File("media/" + c.size + ".png");
    ASSERT_TRUE(convert_test::RunConverter(
        {"-f", "lavfi", "-i", "color=c=gray:s=" + c.size, "-frames:v", "1", "-pix_fmt", "gray", picture}));
    const std::string preview = folder_.File(c.size + ".jpg");
    const convert::ProbeAnswer answer = Ask(picture, preview);
    EXPECT_EQ(convert::ParseVideoResolution(answer.report), c.size) << answer.report;
    EXPECT_EQ(answer.previewWritten, c.preview);
    EXPECT_EQ(Exists(preview), c.preview);
  }
}

TEST_F(ProbeServiceTest, OneServiceAnswersRequestAfterRequestAndRefusesGarbage) {
  const std::string clip = folder_.File("clip.mp4");
  ASSERT_TRUE(convert_test::MakeClip(clip, "160x90"));
  convert::ProbeService service(program_folder::BuiltProbeService());
  convert::ProbeAnswer answer;
  pid_t first = -1;
  for (int i = 0; i < 3; ++i) {
    // Each round has its own preview name, so an earlier picture cannot stand in for one that was
    // not written.
    const std::string preview = folder_.File("p" + std::to_string(i) + ".jpg");
    ASSERT_EQ(service.Ask({clip, preview, 136, 90}, 20000, nullptr, answer), convert::ProbeService::Outcome::kAnswered);
    EXPECT_TRUE(Exists(preview));
    // Starting the process is part of Ask, which is what returns kNotStarted below, so the id is
    // taken after the first answer.
    if (i == 0) first = service.Pid();
    EXPECT_EQ(service.Pid(), first);  // the same process every time
  }
  // A request without a preview path writes no picture.
  ASSERT_EQ(service.Ask({clip, "", 136, 90}, 20000, nullptr, answer), convert::ProbeService::Outcome::kAnswered);
  // The same answer object went through the loop, so a flag left over from those requests would
  // show here.
  EXPECT_FALSE(answer.previewWritten);
  EXPECT_EQ(convert::ParseDuration(answer.report), "00:00:01");

  // A program that does not speak the protocol counts as a dead service.
  convert::ProbeService wrong("/bin/cat");
  // cat runs and replies, but only with the request's own line, so kDied also covers a live
  // process whose reply is not an answer.
  EXPECT_EQ(wrong.Ask({clip, "", 136, 90}, 20000, nullptr, answer), convert::ProbeService::Outcome::kDied);
  convert::ProbeService missing(folder_.File("no-such-service"));
  EXPECT_EQ(missing.Ask({clip, "", 136, 90}, 20000, nullptr, answer), convert::ProbeService::Outcome::kNotStarted);
}

}  // namespace
