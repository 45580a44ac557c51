#include "convert/ConverterOutputReader.h"

#include <gtest/gtest.h>

namespace {

void Feed(convert::ConverterOutputReader& reader, const std::string& text) { reader.Feed(text.data(), text.size()); }

TEST(ConverterOutputReaderTest, PercentFollowsTimeAgainstTheBestKnownDuration) {
  struct Case {
    std::string name;
    double probed;
    std::string output;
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
  convert::ConverterOutputReader reader(100);
  Feed(reader, "size=1 time=00:01:");
  Feed(reader, "00.00 bitrate=1\r");
  EXPECT_EQ(reader.Percent(), 60);
}

TEST(ConverterOutputReaderTest, TailKeepsTheLastMessageLinesWithoutProgress) {
  convert::ConverterOutputReader reader(10, 3);
  Feed(reader, "one\r\ntwo\nframe=  1 fps=0 time=00:00:01.00\r   \nthree\nfour\n");
  Feed(reader, "size=N/A time=00:00:02.00 bitrate=N/A\rlast line without end");
  reader.Finish();
  EXPECT_EQ(reader.Tail(), "three\nfour\nlast line without end");
}

}  // namespace
