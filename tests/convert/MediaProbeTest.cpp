/*
 * Covers reading a converter's report, working out picture sizes, building and running commands,
 * and making preview pictures. The parsing tests use fixed text; the later ones make real clips
 * and run the converter or the probe service from the test's own folder. An extracted preview
 * consists of a picture and a reservation file beside it, and as no job owns them here the tests
 * remove both. The pool of probe services and the preview pixel ratio are shared by the whole
 * process, so tests that touch them set them back at the end.
 */
#include "convert/MediaProbe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "convert/ConverterCommand.h"
#include "convert/ConverterRunner.h"
#include "convert/PreviewBox.h"
#include "convert/ProbeServicePool.h"
#include "platform/ImageInfo.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

// A full stream line with its line feed. The size field also holds the aspect ratios, which must
// not end up in the answer.
const char* const kVideoLine =
    "  Stream #0:0(und): Video: h264 (High) (avc1 / 0x31637661), yuv420p, 1920x1080 [SAR 1:1 DAR 16:9], "
    "2997 kb/s, 25 fps, 25 tbr, 12800 tbn (default)\n";

// The fraction is cut off, the first marker wins, and a report without one gives "00:00:10". The
// eight characters are not checked to be a time, so "N/A, start" yields "N/A, sta".
TEST(MediaProbeTest, ParseDurationTakesTheEightCharactersBehindTheMarker) {
  struct Case {
    std::string report, duration;
  } cases[] = {
      {"  Duration: 00:01:23.45, start: 0.000000, bitrate: 100 kb/s\n", "00:01:23"},
      {"Duration: 01:02:03.00\nDuration: 09:09:09.00", "01:02:03"},
      {"no duration here", "00:00:10"},
      {"", "00:00:10"},
      {"Duration: N/A, start: 0.0", "N/A, sta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    EXPECT_EQ(convert::ParseDuration(c.report), c.duration);
  }
}

// Unlike the text form, an unknown duration is -1 here and not ten seconds, so a caller can tell
// it from a real one. 00:01:23.45 gives 60 + 23.45 = 83.45.
TEST(MediaProbeTest, TheReportedDurationKeepsItsFraction) {
  struct Case {
    const char* report;
    double seconds;
  } cases[] = {
      {"  Duration: 00:01:23.45, start: 0.000000, bitrate: 1 kb/s", 83.45},
      {"  Duration: 01:00:00.00, start", 3600},
      {"  Duration: N/A, start: 0.000000", -1},
      {"no duration here", -1},
      {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    EXPECT_NEAR(convert::ReportedDurationSeconds(c.report), c.seconds, 1e-9);
  }
}

// A size counts only as a field with a comma on both sides, in a line that ends with a line feed.
// With several video streams the first one is taken.
TEST(MediaProbeTest, ParseVideoResolutionFindsTheSizeField) {
  struct Case {
    std::string report, resolution;
  } cases[] = {
      {kVideoLine, "1920x1080"},
      {"Video: mpeg4 (Simple Profile), yuv420p, 640x480, 1000 kb/s\r\n", "640x480"},
      {"Video: rawvideo, 320x240\n", ""},                 // size in the last field
      {"Video: 320x240, yuv420p\n", ""},                  // size is the first field
      {"Video: h264, yuv420p, 640x480, 25 fps", ""},      // no line feed
      {"Audio: aac, 44100 Hz, stereo\n", ""},             // no video stream
      {"Video: mjpeg, yuvj420p, 100x100, 25 tbr\nVideo: h264, yuv420p, 1x1, 1 fps\n", "100x100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    EXPECT_EQ(convert::ParseVideoResolution(c.report), c.resolution);
  }
}

// A file's name is printed in the report's header line; what it says is no answer.
TEST(MediaProbeTest, TheSourcesNameInTheReportIsNotReadAsItsDurationOrSize) {
  // The true answers, placed behind names that imitate them.
  const std::string body = std::string("  Duration: 00:00:02.00, start: 0.000000, bitrate: 90 kb/s\n") + kVideoLine;
  struct Case {
    std::string name, duration, resolution;
  } cases[] = {
      {"/m/clip, Video: h264, 4x4000, x.mp4", "00:00:02", "1920x1080"},
      {"/m/Duration: 09:59:59.mp4", "00:00:02", "1920x1080"},
      {"/m/a\n  Duration: 09:59:59\n    Stream #0:0: Video: h264, yuv420p, 4x4000, x.mp4", "00:00:02", "1920x1080"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name stands between quotes in the header line. The third name contains line breaks, so
    // parts of it look like report lines of their own, and skipping just the first line would not
    // be enough.
    const std::string report = "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '" + c.name + "':\n" + body;
    EXPECT_EQ(convert::ParseDuration(report), c.duration);
    EXPECT_EQ(convert::ParseVideoResolution(report), c.resolution);
  }
  // A file that is no media: the report is only the name and the reason.
  const std::string failed = "/m/Duration: 09:59:59.mp4: Invalid data found when processing input\n";
  // The name is the only place with a marker, so the default is the right answer.
  EXPECT_EQ(convert::ParseDuration(failed), "00:00:10");
  EXPECT_EQ(convert::ParseVideoResolution("/m/x, Video: h264, 4x4000, x.mp4: Invalid data\n"), "");
}

TEST(MediaProbeTest, ParseSizeAndScaleToWidth) {
  // Each side is read as far as it is a number, signs included, and a side without one is 0:
  // "12ax7b" gives 12 and 7.
  struct SizeCase {
    std::string text;
    int width, height;
  } sizes[] = {{"1920x1080", 1920, 1080}, {" 640 x 480 ", 640, 480}, {"", 0, 0}, {"abc", 0, 0},
               {"12ax7b", 12, 7},         {"-4x+6", -4, 6},           {"x", 0, 0}};
  for (const SizeCase& c : sizes) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(convert::ParseSize(c.text).width, c.width);
    EXPECT_EQ(convert::ParseSize(c.text).height, c.height);
  }
  // Only the target's width sets the scale: 720x576 to width 480 gives 576 * 480 / 720 = 384,
  // whatever target height is given. An odd height goes up to an even one, so 33.3 becomes 34 and
  // 1 becomes 2. A side that is zero, negative or missing gives "0x0".
  struct ScaleCase {
    std::string source, target, result;
  } scales[] = {
      {"1920x1080", "640x480", "640x360"}, {"1280x720", "320x240", "320x180"}, {"720x576", "480x320", "480x384"},
      {"1000x333", "100x100", "100x34"},   {"", "640x480", "0x0"},             {"640x480", "640x0", "0x0"},
      {"-640x480", "320x240", "0x0"},      {"3x1", "3x3", "3x2"},
  };
  for (const ScaleCase& c : scales) {
    SCOPED_TRACE(c.source + " -> " + c.target);
    const std::string result = convert::ScaleToWidth(c.source, c.target);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(convert::ParseSize(result).height % 2, 0);
  }
}

// The size a row announces is the size the shipped script's scaling gives: checked
// against the converter itself.
TEST(MediaProbeTest, FitIntoFrameGivesTheSizeTheConverterMakes) {
  TestFolder folder;
  // The cases are limited by height or by width, and several do not come out even: 180x320
  // enlarged 2.25 times is 405x720, whose width has to be made even.
  const struct {
    const char* source;
    const char* frame;
  } cases[] = {{"180x320", "1280x720"}, {"321x241", "640x360"}, {"1920x1080", "854x480"},
               {"720x576", "1280x720"}, {"1000x10", "640x360"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " into " + c.frame);
    const std::string output = folder.Path() + "fitted.mkv";
    const convert::FrameSize box = convert::ParseSize(c.frame);
    ASSERT_TRUE(convert_test::RunConverter(
        {"-f", "lavfi", "-i", std::string("color=c=gray:s=") + c.source + ":d=0.04", "-vf",
         "scale=" + std::to_string(box.width) + ":" + std::to_string(box.height) +
             ":force_original_aspect_ratio=decrease:force_divisible_by=2,setsar=1",
         "-frames:v", "1", "-c:v", "ffv1", output, "-y"}));
    // The expected size is read from the file the converter has just made, so a difference in
    // rounding shows up here.
    EXPECT_EQ(convert::FitIntoFrame(c.source, c.frame), convert::ParseVideoResolution(convert_test::Report(output)));
  }
  // A size that is missing or zero on either side gives an empty text, not "0x0" as ScaleToWidth
  // does.
  for (const auto& unknown : {std::pair{"", "1280x720"}, std::pair{"320x180", ""}, std::pair{"0x0", "640x360"}})
    EXPECT_EQ(convert::FitIntoFrame(unknown.first, unknown.second), "");
}

TEST(MediaProbeTest, CommandsKeepTheirTextAndPassFileNamesAsSingleArguments) {
  // The test folder also serves as the program folder, which is why its path appears in the
  // commands though it is passed to neither of them.
  TestFolder folder;
  // If this name were split at its quote, the rest would act as options and write another file.
  const std::string media = "/media/a \" -f null -y /tmp/x.mp4";
  const convert::ConverterCommand probe = convert::ProbeCommand(media);
  EXPECT_EQ(probe.text, "\"" + folder.Path() + "ffmpeg\" -i \"" + media + "\"");
  EXPECT_EQ(probe.arguments, (std::vector<std::string>{folder.Path() + "ffmpeg", "-i", media}));

  const convert::ConverterCommand preview = convert::PreviewCommand("concat:a|b", "/tmp/PRE1.jpg");
  EXPECT_EQ(preview.text, "\"" + folder.Path() + "ffmpeg\" -i \"concat:a|b\" -ss 0 -y -f image2 \"/tmp/PRE1.jpg\"");
  // The converter would take "concat:" for a protocol and join two files. The "file:" in front
  // makes it a plain name; the readable text above is left without it.
  EXPECT_EQ(preview.arguments[2], "file:concat:a|b");
}

TEST(MediaProbeTest, RunCapturedKeepsLongOutputInOrderAndCutsChunksAtZeroBytes) {
  // 10,000 numbered lines are far more than one 4095-byte chunk.
  convert::ConverterCommand longOutput{"", {"/bin/sh", "-c", "i=0; while [ $i -lt 10000 ]; do echo $i; i=$((i+1)); done"}};
  const std::string text = convert::RunCaptured(longOutput);
  std::string expected;
  // The numbers 0 to 9999 with their line feeds make 48,890 bytes, so about twelve chunks have to
  // be joined without loss.
  for (int i = 0; i < 10000; ++i) expected += std::to_string(i) + "\n";
  EXPECT_EQ(text, expected);

  // The first chunk is cut at its zero byte, which loses "cd". The pause makes "ef" arrive in a
  // chunk of its own, so it survives, and "gh" shows that the error output is captured as well.
  convert::ConverterCommand zero{"", {"/bin/sh", "-c", "printf 'ab\\000cd'; sleep 0.2; printf 'ef'; echo gh >&2"}};
  EXPECT_EQ(convert::RunCaptured(zero), "abefgh\n");

  // A program that cannot be started gives empty text here and false below; neither call throws.
  EXPECT_EQ(convert::RunCaptured({"", {"/nonexistent/ffmpeg", "-i", "x"}}), "");
  EXPECT_FALSE(convert::RunAndWait({"", {"/nonexistent/ffmpeg"}}, convert::kNoTimeLimit));
  EXPECT_TRUE(convert::RunAndWait({"", {"/bin/true"}}, convert::kNoTimeLimit));

  // A child past its limit is ended, not left running on.
  TestFolder folder;
  const std::string pidFile = folder.File("pid");
  const auto start = std::chrono::steady_clock::now();
  // The shell writes its process id and is then replaced by sleep under the same id, so the file
  // names the process to look for. The result is true although the child was cut short: it tells
  // that the program was started.
  EXPECT_TRUE(convert::RunAndWait({"", {"/bin/sh", "-c", "echo $$ > " + pidFile + "; exec sleep 100"}}, 500));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  const int pid = std::atoi(TestFolder::Read(pidFile).c_str());
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(convert_test::WaitUntil([&] { return convert_test::ProcessEnded(pid); }, 5000));
}

TEST(MediaProbeTest, ProbeAndPreviewOfARealClip) {
  TestFolder folder;
  convert_test::LinkConverter(folder.Path());
  // A blank in the folder and quotes in the file name go through a real run here, not just through
  // the command's text.
  const std::string clip = folder.File("in dir/clip \"one\".mp4");
  std::filesystem::create_directories(folder.File("in dir"));
  ASSERT_TRUE(convert_test::MakeClip(clip, "320x180", 2.5));

  const std::string report = convert::ProbeMedia(clip);
  // The clip lasts 2.5 seconds, and the fraction is dropped, not rounded up.
  EXPECT_EQ(convert::ParseDuration(report), "00:00:02");
  EXPECT_EQ(convert::ParseVideoResolution(report), "320x180");

  const std::string preview = convert::ExtractPreviewFrame(clip);
  struct stat info;
  ASSERT_EQ(stat(preview.c_str(), &info), 0) << preview;
  EXPECT_GT(info.st_size, 0);
  EXPECT_EQ(preview.substr(preview.size() - 4), ".jpg");
  EXPECT_NE(preview.find("PRE"), std::string::npos);
  std::filesystem::remove(preview);
  std::filesystem::remove(convert::PreviewReservationPath(preview));
}

// Only the file name's ".tmp" becomes ".jpg": a temporary folder may have one in its name.
TEST(MediaProbeTest, PreviewInATemporaryFolderNamedWithTmp) {
  TestFolder folder;
  convert_test::LinkConverter(folder.Path());
  const std::string clip = folder.File("clip.mp4");
  ASSERT_TRUE(convert_test::MakeClip(clip, "160x90", 1));
  const std::string temporary = folder.File("x.tmp.d/");
  std::filesystem::create_directories(temporary);
  const char* oldTemporary = std::getenv("TMPDIR");
  // Copied because setenv may make the pointer from getenv invalid.
  const std::string kept = oldTemporary ? oldTemporary : "";
  setenv("TMPDIR", temporary.c_str(), 1);
  const std::string preview = convert::ExtractPreviewFrame(clip);
  // Put back before the checks, and removed again if it was not set, since an empty value is not
  // the same as none.
  if (oldTemporary) setenv("TMPDIR", kept.c_str(), 1); else unsetenv("TMPDIR");

  // The folder's own ".tmp" must still be there, so the whole start of the path is compared.
  EXPECT_EQ(preview.rfind(temporary + "PRE", 0), 0u) << preview;
  EXPECT_EQ(preview.substr(preview.size() - 4), ".jpg");
  EXPECT_TRUE(std::filesystem::is_regular_file(preview)) << preview;
  EXPECT_TRUE(std::filesystem::exists(convert::PreviewReservationPath(preview)));
  std::filesystem::remove(preview);
  std::filesystem::remove(convert::PreviewReservationPath(preview));
  // Shows that the picture and its reservation were the only files made.
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

// With the probe service beside the program no converter is started: without one the
// file is still probed, and the preview comes already fitted to the row's box.
TEST(MediaProbeTest, TheProbeServiceAnswersForTheConverter) {
  TestFolder folder;
  // Only the service is linked into the folder. There is no converter, so an answer can only come
  // from the service.
  convert_test::LinkProbeService(folder.Path());
  const std::string clip = folder.File("clip.mp4");
  ASSERT_TRUE(convert_test::MakeClip(clip, "320x180", 2.5));

  const convert::ProbeWithPreview probe = convert::ProbeMediaWithPreview(clip);
  EXPECT_EQ(convert::ParseDuration(probe.report), "00:00:02");
  EXPECT_EQ(convert::ParseVideoResolution(probe.report), "320x180");
  const std::string extracted = convert::ExtractPreviewFrame(clip);
  // Both ways of getting a preview, together with the probe or on its own, must give the same
  // picture size.
  for (const std::string& preview : {probe.previewPath, extracted}) {
    int width = 0, height = 0;
    ASSERT_TRUE(platform::ImagePixelSize(preview, width, height)) << preview;
    EXPECT_EQ(width, 136);
    // The box is 136 wide at normal density: 180 * 136 / 320 = 76.5, cut to 76.
    EXPECT_EQ(height, 76);
    EXPECT_TRUE(std::filesystem::exists(convert::PreviewReservationPath(preview)));
    // Marked as this process's, so a later start can tell a killed run's frames.
    EXPECT_EQ(TestFolder::Read(convert::PreviewReservationPath(preview)).rfind("tovanix preview frame of process " +
                                                                                std::to_string(getpid()) + " ",
                                                                            0),
              0u);
    std::filesystem::remove(preview);
    std::filesystem::remove(convert::PreviewReservationPath(preview));
  }
  EXPECT_EQ(convert::ParseDuration(convert::ProbeMedia(clip)), "00:00:02");
  // The pool outlives this test but its folder does not, so the service is ended and the pool set
  // back for the tests that follow.
  convert::ProbeServicePool::Shared().Shutdown();
  convert::ProbeServicePool::Shared().UseProgramFolder();
}

// On a high-density screen the service fits the picture to the box in the screen's pixels.
TEST(MediaProbeTest, TheServiceFitsThePreviewToTheScreensPixels) {
  TestFolder folder;
  convert_test::LinkProbeService(folder.Path());
  const std::string clip = folder.File("clip.mp4");
  ASSERT_TRUE(convert_test::MakeClip(clip, "320x180", 1));
  struct Case {
    double ratio;
    int width, height;
  };
  // The ratio enlarges the box before the picture is fitted: 2.0 gives 272x153, and 1.5 gives 204
  // wide and 114.75 high, cut to 114. A ratio below 1 counts as 1, so 0.5 does not shrink the
  // picture.
  for (const Case& c : {Case{1.0, 136, 76}, Case{2.0, 272, 153}, Case{1.5, 204, 114}, Case{0.5, 136, 76}}) {
    SCOPED_TRACE(c.ratio);
    convert::SetPreviewPixelRatio(c.ratio);
    const convert::ProbeWithPreview probe = convert::ProbeMediaWithPreview(clip);
    int width = 0, height = 0;
    ASSERT_TRUE(platform::ImagePixelSize(probe.previewPath, width, height)) << probe.previewPath;
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    std::filesystem::remove(probe.previewPath);
    std::filesystem::remove(convert::PreviewReservationPath(probe.previewPath));
  }
  // Left at 0.5 or another value, the ratio would carry over into later tests.
  convert::SetPreviewPixelRatio(1.0);
  convert::ProbeServicePool::Shared().Shutdown();
  convert::ProbeServicePool::Shared().UseProgramFolder();
}

TEST(MediaProbeTest, UnreadableMediaAndMissingConverterGiveTheDefaults) {
  TestFolder folder;
  const std::string junk = folder.Write("junk.mp4", "not a video");
  // No converter in the program folder yet.
  EXPECT_EQ(convert::ProbeMedia(junk), "");
  EXPECT_EQ(convert::ParseDuration(convert::ProbeMedia(junk)), "00:00:10");

  convert_test::LinkConverter(folder.Path());
  const std::string report = convert::ProbeMedia(junk);
  // With a converter the report is not empty, since it holds the reason for the refusal, but it
  // names no size.
  EXPECT_NE(report, "");
  EXPECT_EQ(convert::ParseVideoResolution(report), "");
  const std::string preview = convert::ExtractPreviewFrame(junk);
  // A path is returned even when no picture could be made, so a caller has to look whether the
  // file exists.
  EXPECT_FALSE(preview.empty());
  EXPECT_FALSE(std::filesystem::exists(preview));
  // The reservation is made even for a failed preview and would otherwise stay behind.
  std::filesystem::remove(convert::PreviewReservationPath(preview));
}

}  // namespace
