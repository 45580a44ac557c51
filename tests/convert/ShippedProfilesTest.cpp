// Every target a user can pick, converted with the shipped data and script by the real
// converter: the output must be the container and codecs a common player expects, in
// the size the profile names.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <thread>

#include "app/APPCONFIG.h"
#include "convert/CommandBuilder.h"
#include "convert/ConversionRun.h"
#include "convert/MediaProbe.h"
#include "convert/ProfileCatalogue.h"
#include "convert/ScriptParameters.h"
#include "script/ScriptHost.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"

using testing_support::TestFolder;

namespace {

// Compared as whole strings with what Container and Codec cut from the report, so an empty field
// demands that the output has no such stream.
struct Expectation {
  std::string container;  // as the converter names the input format
  std::string video;      // codec, empty for none
  std::string audio;
};

// Keyed by category title. The table is built on the first call, and the language makes that
// initialisation safe when both converting threads arrive at once. A category added to the shipped
// data needs an entry here, or its profiles fail.
const std::map<std::string, Expectation>& Expectations() {
  static const std::string mp4 = "mov,mp4,m4a,3gp,3g2,mj2";
  static const std::map<std::string, Expectation> table = {
      {"MP4", {mp4, "h264", "aac"}},          {"MKV", {"matroska,webm", "h264", "aac"}},
      {"AVI", {"avi", "mpeg4", "mp3"}},       {"MOV", {mp4, "h264", "aac"}},
      {"WMV", {"asf", "wmv2", "wmav2"}},      {"FLV", {"flv", "h264", "aac"}},
      {"WEBM", {"matroska,webm", "vp9", "opus"}}, {"3GP", {mp4, "h264", "aac"}},
      {"MPG", {"mpeg", "mpeg2video", "mp2"}}, {"VOB", {"mpeg", "mpeg2video", "ac3"}},
      {"TS", {"mpegts", "h264", "aac"}},      {"M4V", {mp4, "h264", "aac"}},
      {"F4V", {mp4, "h264", "aac"}},          {"OGV", {"ogg", "theora", "vorbis"}},
      {"GIF", {"gif", "gif", ""}},            {"MP3", {"mp3", "", "mp3"}},
      {"AAC", {"aac", "", "aac"}},            {"M4A", {mp4, "", "aac"}},
      {"M4R", {mp4, "", "aac"}},              {"FLAC", {"flac", "", "flac"}},
      {"WAV", {"wav", "", "pcm_s16le"}},      {"OGG", {"ogg", "", "vorbis"}},
      {"WMA", {"asf", "", "wmav2"}},          {"AC3", {"ac3", "", "ac3"}},
  };
  return table;
}

// The first word behind "<kind>: " in the report, or empty.
std::string Codec(const std::string& report, const std::string& kind) {
  // For "Video: h264 (High), yuv420p" and the kind "Video" this gives "h264". The first match
  // counts, so later streams of the same kind are not looked at.
  const size_t at = report.find(kind + ": ");
  if (at == std::string::npos) return {};
  const size_t start = at + kind.size() + 2;
  return report.substr(start, report.find_first_of(" ,\n", start) - start);
}

std::string Container(const std::string& report) {
  // The name may itself hold commas, so it ends at ", from" and not at the first comma: "Input #0,
  // matroska,webm, from 'a.mkv'" gives "matroska,webm".
  const size_t at = report.find("Input #0, ");
  if (at == std::string::npos) return {};
  // Ten is the length of "Input #0, ".
  const size_t start = at + 10;
  return report.substr(start, report.find(", from", start) - start);
}

// Targets of a standard frame size (DVD, VCD, CIF): players and discs take no other.
bool PromisesFrame(const std::string& categoryTitle) {
  return categoryTitle == "VOB" || categoryTitle == "MPG" || categoryTitle == "3GP";
}

// The converter's report of the output's first video stream: "WxH [SAR a:b DAR c:d]".
std::string FrameAndAspect(const std::string& report) {
  const size_t stream = report.find("Video: ");
  if (stream == std::string::npos) return {};
  // The cut ends with the bracket that closes the aspect. Without one the line becomes empty, the
  // search for a comma fails, and the result is empty.
  const size_t end = report.find(']', stream);
  const std::string line = report.substr(stream, end == std::string::npos ? 0 : end + 1 - stream);
  // Searching backwards from " [SAR" finds the comma just before the size, however many fields
  // precede it: "h264, yuv420p, 720x576 [SAR 16:15 DAR 4:3]" gives the text from "720x576" on.
  const size_t comma = line.rfind(", ", line.find(" [SAR"));
  return comma == std::string::npos ? std::string() : line.substr(comma + 2);
}

// The source is 320x240, so 4:3. A fixed frame keeps that shape through its pixel aspect: 720/576
// is 1.25, and times 16/15 that is 4/3. The MP4 box is fitted instead: the smaller of 1280/320 = 4
// and 720/240 = 3 wins, giving 960x720. For GIF only the width counts, so 480 wide gives 360 high
// and not the named 270.
TEST(ShippedProfilesTest, TargetsNamingAFrameGiveExactlyThatFrameAndTheSourcesAspect) {
  TestFolder folder;
  convert_test::LinkConverter(folder.Path());
  const std::string source = folder.File("source43.mkv");
  ASSERT_TRUE(convert_test::MakeClip(source, "320x240", 1, "-c:v libx264 -preset ultrafast -c:a aac -ac 2"));
  // AskScript is given no script of its own, so the shipped one has to be loaded before the loop.
  ASSERT_TRUE(script::ScriptHost::LoadScript(convert_test::SourceDirectory() + "data/standard.txt"));
  struct Case {
    std::string title;
    std::string resolution;
    std::string frameAndAspect;
  } cases[] = {
      {"VOB", "720x576", "720x576 [SAR 16:15 DAR 4:3]"},  // PAL DVD
      {"VOB", "720x480", "720x480 [SAR 8:9 DAR 4:3]"},    // NTSC DVD
      {"MPG", "720x576", "720x576 [SAR 16:15 DAR 4:3]"},
      {"3GP", "352x288", "352x288 [SAR 12:11 DAR 4:3]"},  // CIF
      {"3GP", "176x144", "176x144 [SAR 12:11 DAR 4:3]"},  // QCIF
      {"GIF", "480x270", "480x360 ["},                    // "480 wide"; GIF keeps no pixel aspect
      {"MP4", "1280x720", "960x720 [SAR 1:1 DAR 4:3]"},   // a box: fitted, not filled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + " " + c.resolution);
    convert::EncParamInfo selection;
    selection.categoryTitle = c.title;
    selection.resolution = c.resolution;
    const convert::ScriptParameters parameters = convert::AskScript("MKV", c.title, c.resolution);
    ASSERT_FALSE(parameters.failed) << parameters.errorText;
    const std::string output = folder.File("out." + c.title);
    const convert::ConversionResult result = convert::RunConversion(
        convert::BuildConversionCommand(source, parameters.arguments, selection, "320x240", output), 1.0, {});
    ASSERT_TRUE(result.Succeeded()) << result.errorText;
    // Only as much of the report is compared as the case spells out; the GIF case stops at the
    // bracket and leaves its aspect open.
    EXPECT_EQ(FrameAndAspect(convert_test::Report(output)).substr(0, c.frameAndAspect.size()), c.frameAndAspect)
        << convert_test::Report(output);
  }
}

// Each profile goes the whole way: its category supplies title and tab, the script supplies
// arguments, the command is built and run, and the report on the output is compared with the table
// and with the size the profile names.
TEST(ShippedProfilesTest, EveryProfileGivesAPlayableFileOfTheNamedSize) {
  TestFolder folder;
  convert_test::LinkConverter(folder.Path());
  const std::string source = folder.File("source.mkv");
  ASSERT_TRUE(convert_test::MakeClip(source, "320x180", 1, "-c:v libx264 -preset ultrafast -c:a aac -ac 2"));
  const std::string sourceResolution = convert::ParseVideoResolution(convert::ProbeMedia(source));
  // The size arithmetic below has 320 and 180 written into it, so the clip must really have that
  // size.
  ASSERT_EQ(sourceResolution, "320x180");

  ASSERT_TRUE(script::ScriptHost::LoadScript(convert_test::SourceDirectory() + "data/standard.txt"));
  convert::CategoryList categories;
  convert::ProfileList profiles;
  convert::LoadCategoryFile(convert_test::SourceDirectory() + convert::kCategoryFile, categories);
  convert::LoadProfileFile(convert_test::SourceDirectory() + convert::kProfileFile, profiles);
  // With an empty list the loop would check nothing and the test would pass.
  ASSERT_FALSE(profiles.empty());

  // Two conversions at a time, as on the two cores this runs on.
  std::atomic<size_t> next{0};
  // Run by both threads. An ASSERT that fails in here returns from the lambda only, so that thread
  // stops while the other goes on with the remaining profiles.
  auto convertAll = [&] {
    // The atomic increment hands each index to one thread only, so no profile is converted twice
    // or left out while both run.
    for (size_t i = next++; i < profiles.size(); i = next++) {
      // Title and tab are filled in on a copy, which leaves the list shared by the two threads
      // unchanged.
      convert::EncParamInfo selection = *profiles[i];
      const convert::DisplayCategory* category = convert::CategoryById(categories, selection.categoryId);
      ASSERT_NE(category, nullptr);
      selection.categoryTitle = category->title;
      selection.tab = convert::TabOfCategory(category->id);
      const std::string name = convert::DisplayText(selection) + " #" + std::to_string(selection.profileId);
      SCOPED_TRACE(name);

      const convert::ScriptParameters parameters = convert::AskScript("MKV", selection.categoryTitle, selection.resolution);
      EXPECT_FALSE(parameters.failed) << parameters.errorText;
      EXPECT_FALSE(parameters.arguments.empty());
      EXPECT_LE(parameters.requiredVersion, 101);
      // The profile id keeps the outputs of the two threads apart, and the title serves as the
      // extension.
      const std::string output = folder.File("out/" + std::to_string(selection.profileId) + "." + selection.categoryTitle);
      std::filesystem::create_directories(folder.File("out"));
      const convert::ConversionResult result = convert::RunConversion(
          convert::BuildConversionCommand(source, parameters.arguments, selection, sourceResolution, output), 1.0, {});
      ASSERT_TRUE(result.Succeeded()) << result.errorText;

      const std::string report = convert_test::Report(output);
      const auto expected = Expectations().find(selection.categoryTitle);
      ASSERT_NE(expected, Expectations().end()) << "no expectation for " << selection.categoryTitle;
      EXPECT_EQ(Container(report), expected->second.container) << report;
      EXPECT_EQ(Codec(report, "Video"), expected->second.video) << report;
      EXPECT_EQ(Codec(report, "Audio"), expected->second.audio) << report;
      // Audio targets have no frame to measure, so the channel layout is checked instead. Every
      // resolution text other than "Mono" counts as stereo, and the leading " Hz, " ties the match
      // to the layout that follows the sample rate, as in "44100 Hz, stereo".
      if (selection.tab == convert::kAudioTab) {
        const std::string channels = selection.resolution == "Mono" ? "mono" : "stereo";
        EXPECT_NE(report.find(" Hz, " + channels), std::string::npos) << report;
        continue;
      }
      if (expected->second.video.empty()) continue;

      // Fitted into the named box with the aspect kept, or the source's size; disc and
      // phone standards get exactly their frame.
      const convert::FrameSize got = convert::ParseSize(convert::ParseVideoResolution(report));
      // These stay as the expected size when the resolution text names no box.
      double width = 320, height = 180;
      const convert::FrameSize box = convert::ParseSize(selection.resolution);
      // Asked before the fitting branch, because a fixed frame is filled whatever the source's
      // shape.
      if (box.width > 0 && box.height > 0 && PromisesFrame(selection.categoryTitle)) {
        width = box.width;
        height = box.height;
      } else if (box.width > 0 && box.height > 0) {
        // The smaller ratio keeps both sides inside the box: for 640x480 the ratios are 2 and
        // 2.67, so 640x360 is expected.
        const double scale = std::min(box.width / 320.0, box.height / 180.0);
        width *= scale;
        height *= scale;
      }
      // Two pixels of room allow for rounding to even numbers: a box of 854x480 computes to 853.3
      // wide, and 854 passes.
      EXPECT_LE(std::abs(got.width - width), 2.0) << got.width << "x" << got.height;
      EXPECT_LE(std::abs(got.height - height), 2.0) << got.width << "x" << got.height;
      EXPECT_EQ(got.width % 2, 0);
      EXPECT_EQ(got.height % 2, 0);
    }
  };
  // This helper and the test's own thread make up the two conversions at a time.
  std::thread helper(convertAll);
  convertAll();
  // The lambda refers to locals of this function, so the helper must end before they go out of
  // scope.
  helper.join();
}

}  // namespace
