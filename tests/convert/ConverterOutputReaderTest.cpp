/*
 * Feeds ConverterOutputReader pieces of ffmpeg output as text and checks what it makes of them:
 * the percentage done, the lines worth showing after a failure, and whether the output was cut off
 * or the converter was stopped by a signal. No process is started. The percentage is asked for
 * while output may still be coming, the other answers after Finish. Each case gets a new reader,
 * as a reader gathers state over its calls of Feed.
 */
#include "convert/ConverterOutputReader.h"

#include <gtest/gtest.h>

namespace {

// One call stands for one read from the converter, which may end in the middle of a line.
void Feed(convert::ConverterOutputReader& reader, const std::string& text) { reader.Feed(text.data(), text.size()); }

TEST(ConverterOutputReaderTest, PercentFollowsTimeAgainstTheBestKnownDuration) {
  struct Case {
    std::string name;
    double probed;
    std::string output;
    // -1 means that no percentage can be given, for want of a duration or of a time. Otherwise it
    // is time over duration: 5 s of the probed 10 s is 50, but 25 once the output itself names 20
    // s, and 5 s of 1 s stops at 100.
    int percent;
  } cases[] = {
      {"probe duration", 10, "frame=  1 fps=0.0 size=N/A time=00:00:05.00 bitrate=N/A\r", 50},
      {"converter's duration wins", 10, "  Duration: 00:00:20.00, start: 0.0\nsize=  1kB time=00:00:05.00 x\r", 25},
      {"clamped", 1, "size=  1kB time=00:00:05.00 bitrate=1\r", 100},
      {"unknown duration", 0, "size= 1kB time=00:00:05.00\r", -1},
      {"no time yet", 10, "Stream mapping:\n", -1},
      {"N/A time", 10, "frame= 1 time=N/A bitrate=N/A\r", -1},
      {"last of several", 100, "size=1 time=00:00:10.00 x\rsize=2 time=00:00:20.00 x\r", 20},
      {"split across reads", 100, "size=1 time=00:01:", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    convert::ConverterOutputReader reader(c.probed);
    Feed(reader, c.output);
    EXPECT_EQ(reader.Percent(), c.percent);
  }
  // The time 00:01:00.00 is cut in two by the reads; joined it is 60 s of 100 s.
  convert::ConverterOutputReader reader(100);
  Feed(reader, "size=1 time=00:01:");
  Feed(reader, "00.00 bitrate=1\r");
  EXPECT_EQ(reader.Percent(), 60);
}

TEST(ConverterOutputReaderTest, TailKeepsTheLastMessageLinesWithoutProgress) {
  // The tail holds three lines at most, so "one" and "two" are pushed out by the later ones.
  // Progress and the line of blanks take up no place in it.
  convert::ConverterOutputReader reader(10, 3);
  Feed(reader, "one\r\ntwo\nframe=  1 fps=0 time=00:00:01.00\r   \nthree\nfour\n");
  Feed(reader, "size=N/A time=00:00:02.00 bitrate=N/A\rlast line without end");
  // Ends the line that came without a newline, so that it counts as the last one.
  reader.Finish();
  EXPECT_EQ(reader.Tail(), "three\nfour\nlast line without end");
}

// What a failing converter prints before its reason: the banner and the stream listing.
constexpr char kBannerAndListing[] =
    "ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers\n"
    "  built with gcc 12 (Debian 12.2.0-14)\n"
    "  configuration: --prefix=/usr --extra-version=0+deb12u1\n"
    "  libavutil      57. 28.100 / 57. 28.100\n"
    "  libpostproc    56.  6.100 / 56.  6.100\n"
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\n"
    "  Metadata:\n"
    "    major_brand     : isom\n"
    "  Duration: 00:00:01.00, start: 0.000000, bitrate: 38 kb/s\n"
    "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p, 160x90\n"
    "    Metadata:\n"
    "      vendor_id       : [0][0][0][0]\n"
    "Stream mapping:\n"
    "  Stream #0:0 -> #0:0 (h264 (native) -> h264 (libx264))\n"
    "Press [q] to stop, [?] for help\n";

TEST(ConverterOutputReaderTest, TailIsTheConvertersErrorNotItsBannerOrStreamListing) {
  struct Case {
    std::string name;
    std::string output;
    std::string tail;
  } cases[] = {
      {"reason after the banner", std::string(kBannerAndListing, 0, std::string(kBannerAndListing).find("Input")) + "a.avi: Invalid data found when processing input\n",
       "a.avi: Invalid data found when processing input"},
      {"reasons after the listing",
       std::string(kBannerAndListing) + "[scaler @ 0x5] Rescaled value for width or height is too big.\n"
           "Error reinitializing filters!\nConversion failed!\n",
       "[scaler @ 0x5] Rescaled value for width or height is too big.\nError reinitializing filters!"},
      {"progress among the reasons",
       std::string(kBannerAndListing) + "frame=  1 fps=0 time=00:00:01.00\r[aac @ 0x1] Too many bits\n",
       "[aac @ 0x1] Too many bits"},
      // An encoder's closing statistics come after the cause and would push it out.
      {"error before the encoder's statistics",
       std::string(kBannerAndListing) + "Error writing trailer of o.mp4: No space left on device\n"
           "[libx264 @ 0x5644d71a96c0] frame I:1     Avg QP:17.50  size:  2503\n"
           "[libx264 @ 0x5644d71a96c0] frame P:13    Avg QP:16.13  size:   356\n"
           "[libx264 @ 0x5644d71a96c0] kb/s:33.55\n[aac @ 0x5644d71c8e80] Qavg: 105.398\n",
       "Error writing trailer of o.mp4: No space left on device"},
      // Nothing else to go by: the listing's last lines still say more than nothing.
      {"only the listing", kBannerAndListing,
       "  Stream #0:0 -> #0:0 (h264 (native) -> h264 (libx264))\nPress [q] to stop, [?] for help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case with the larger limit has room for a third line, so a missing "Conversion failed!"
    // shows that the line was left out for what it says and not for want of space.
    convert::ConverterOutputReader reader(1, 2 + (c.name == "reasons after the listing" ? 1 : 0));
    Feed(reader, c.output);
    reader.Finish();
    EXPECT_EQ(reader.Tail(), c.tail);
  }
}

// Some converter versions exit with status 0 when the disk fills while the output is
// finished; the reader must still tell that the file is cut off.
TEST(ConverterOutputReaderTest, TellsAnOutputThatCouldNotBeWrittenToItsEnd) {
  // The wording must not count inside a file name, as the last case shows. In the first case the
  // carriage return ends the progress text, so the error after it begins a line of its own.
  struct Case {
    std::string name;
    std::string output;
    bool writeFailed;
  } cases[] = {
      {"trailer", "frame=    1 fps=0.0 q=1.0 size=       0kB time=00:00:00.04 speed=1.84x    "
                  "\rError writing trailer of /o/x.mp4: No space left on device\n", true},
      {"closing", "Error closing file /o/x.mp4: No space left on device\n", true},
      {"a frame", "av_interleaved_write_frame(): No space left on device\n", true},
      {"whole output", "video:9kB audio:17kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 11.5%\n",
       false},
      {"a file named so", "Input #0, mov, from 'Error writing trailer.mp4':\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    convert::ConverterOutputReader reader(4);
    Feed(reader, c.output);
    reader.Finish();
    EXPECT_EQ(reader.OutputWriteFailed(), c.writeFailed);
  }
}

TEST(ConverterOutputReaderTest, TellsAConverterThatStoppedOnASignal) {
  // Two wordings tell of a signal: an orderly exit and a hard one. The source path holds the first
  // wording behind "/in/", which must not be taken for a stop.
  struct Case {
    std::string name;
    std::string output;
    bool stopped;
  } cases[] = {
      {"caught", "size=  1kB time=00:00:01.00 x\rExiting normally, received signal 15.\n", true},
      {"hard exit", "Received > 3 system signals, hard exiting\n", true},
      {"a source named so", "/in/Exiting normally, received signal 15.mkv: Invalid data found when processing input\n",
       false},
      {"ended normally", "video:9kB audio:17kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 1%\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    convert::ConverterOutputReader reader(4);
    Feed(reader, c.output);
    reader.Finish();
    EXPECT_EQ(reader.StoppedBySignal(), c.stopped);
  }
}

}  // namespace
