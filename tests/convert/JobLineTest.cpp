// Job lines travel between machines as text: what one side writes the other must read
// back exactly, and anything else must be refused with a reason, never half-read.
#include "convert/JobLine.h"

#include <gtest/gtest.h>

namespace {

using convert::JobLine;

// A complete job that can be written and read back. The output stands in the arguments as an entry
// of its own, which the reader insists on.
JobLine Sample() {
  JobLine job;
  job.id = convert::JobId("/in/a.mkv", "/out/a.MP4");
  job.source = "/in/a.mkv";
  job.output = "/out/a.MP4";
  job.duration = 12.5;
  job.argv = {"/opt/t/ffmpeg", "-i", "/in/a.mkv", "-threads", "2", "/out/a.MP4", "-y"};
  return job;
}

TEST(JobLineTest, WrittenLinesReadBackByteForByte) {
  JobLine odd = Sample();
  // Quotes, backslashes, control characters, UTF-8 and bytes that are not UTF-8.
  odd.source = "/in/odd \"q\" back\\slash\ttab\x01\x7f \xe4\xb8\xad \xff\xfe.mkv";
  odd.output = "/out/line\nbreak.MP4";
  odd.argv = {"ffmpeg", "-i", odd.source, "-vf", "drawtext=text='a:b'", odd.output, "-y"};
  // A missing duration must come back as missing, not as zero.
  odd.duration.reset();
  for (const JobLine& written : {Sample(), odd}) {
    const std::string text = convert::FormatJobLine(written);
    // The output name above contains a line break, so this holds only if the break is written as
    // an escape.
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one job, one line";
    JobLine read;
    std::string error;
    ASSERT_TRUE(convert::ParseJobLine(text, read, error)) << error << "\n" << text;
    EXPECT_EQ(read.id, written.id);
    EXPECT_EQ(read.source, written.source);
    EXPECT_EQ(read.output, written.output);
    EXPECT_EQ(read.duration, written.duration);
    EXPECT_EQ(read.argv, written.argv);
  }
  // A search from the end limited to position 0 matches only at the start, so this fixes the first
  // two fields: the version, then the id.
  EXPECT_EQ(convert::FormatJobLine(Sample()).rfind("{\"v\":1,\"id\":\"", 0), 0u);
}

TEST(JobLineTest, OtherWritersJsonIsRead) {
  // Blanks, escapes a strict JSON writer (jq) uses, a surrogate pair, and fields a later
  // version may add in any order.
  const std::string text =
      " { \"argv\" : [\"ffmpeg\",\"-i\",\"/in/\\u00e9\\/x\\ud83c\\udfac.mkv\",\"/o/a.MP4\"], \"extra\":{\"a\":[1,true,null]},"
      "\"output\":\"/o/a.MP4\",\"source\":\"/in/\\u00e9/x\\ud83c\\udfac.mkv\",\"v\":1 } \r";
  JobLine job;
  std::string error;
  // The text has no id and no duration, and is still accepted.
  ASSERT_TRUE(convert::ParseJobLine(text, job, error)) << error;
  EXPECT_EQ(job.source, "/in/\xc3\xa9/x\xf0\x9f\x8e\xac.mkv");
  // The argument writes one slash as "\/" and the source writes it plain; both must decode to the
  // same name.
  EXPECT_EQ(job.argv[2], job.source);
  EXPECT_FALSE(job.duration.has_value());
}

TEST(JobLineTest, MalformedLinesAreRefusedWithAReason) {
  const std::string argv = "\"argv\":[\"ffmpeg\",\"-i\",\"/in/a\",\"/o/a.MP4\",\"-y\"]";
  // The inside of a valid object without its braces, so that a row can leave off the closing one,
  // add text after it or repeat a field.
  const std::string good = "\"v\":1,\"source\":\"/in/a\",\"output\":\"/o/a.MP4\"," + argv;
  struct Case {
    std::string line;
    // Only a part of the reason is compared, so the rest of the wording may change.
    std::string reasonHas;
  } cases[] = {
      {"", "not a JSON object"},
      {"ffmpeg -i a b", "not a JSON object"},
      {"{" + good + "", "does not end"},
      {"{" + good + "} trailing", "does not end"},
      {"{" + good + ",\"v\":1}", "twice"},
      {"{\"v\":2,\"source\":\"/in/a\",\"output\":\"/o/a.MP4\"," + argv + "}", "version 2"},
      {"{\"source\":\"/in/a\",\"output\":\"/o/a.MP4\"," + argv + "}", "no format version"},
      {"{\"v\":\"1\",\"source\":\"/in/a\",\"output\":\"/o/a.MP4\"," + argv + "}", "\"v\" is not a number"},
      {"{\"v\":1,\"output\":\"/o/a.MP4\"," + argv + "}", "no \"source\""},
      {"{\"v\":1,\"source\":\"/in/a\"," + argv + "}", "no \"output\""},
      {"{\"v\":1,\"source\":\"/in/a\",\"output\":\"/o/a.MP4\",\"argv\":[]}", "no \"argv\""},
      {"{\"v\":1,\"source\":\"/in/a\",\"output\":\"/o/a.MP4\",\"argv\":\"ffmpeg -i /in/a /o/a.MP4\"}", "list of strings"},
      {"{\"v\":1,\"source\":\"/in/a\",\"output\":\"/o/a.MP4\",\"argv\":[\"ffmpeg\",1]}", "list of strings"},
      // The output must be an argument of its own, where the hidden name can replace it.
      {"{\"v\":1,\"source\":\"/in/a\",\"output\":\"/o/a.MP4\",\"argv\":[\"ffmpeg\",\"-i\",\"/in/a\",\"/o/b.MP4\"]}",
       "does not name the output"},
      {"{\"v\":1,\"source\":\"/in/\ta\",\"output\":\"/o/a.MP4\"," + argv + "}", "\"source\" is not valid"},
      {"{\"v\":1,\"source\":\"/in/\\x41\",\"output\":\"/o/a.MP4\"," + argv + "}", "\"source\" is not valid"},
      {"{\"v\":1,\"source\":\"/in/\\udc00\",\"output\":\"/o/a.MP4\"," + argv + "}", "\"source\" is not valid"},
      {"{\"v\":1,\"duration\":1e999,\"source\":\"/in/a\",\"output\":\"/o/a.MP4\"," + argv + "}", "\"duration\""},
  };
  // The last rows hold values that look close to valid: a raw tab inside a string, an escape JSON
  // does not have, the second half of a surrogate pair with no first half, and 1e999, which is too
  // large for a double.
  for (const Case& c : cases) {
    JobLine job;
    // Filled beforehand so that a refusal which leaves the error untouched is noticed: this text
    // contains none of the expected reasons.
    std::string error = "left from before";
    EXPECT_FALSE(convert::ParseJobLine(c.line, job, error)) << c.line;
    EXPECT_NE(error.find(c.reasonHas), std::string::npos) << c.line << "\ngave: " << error;
  }
  JobLine job;
  std::string error;
  // The shared fields alone are accepted, which shows that the rows built from them are refused
  // for what was changed and not for something they have in common.
  EXPECT_TRUE(convert::ParseJobLine("{" + good + "}", job, error)) << error;
}

TEST(JobLineTest, IdsAreStableAndTellJobsApart) {
  EXPECT_EQ(convert::JobId("/in/a.mkv", "/out/a.MP4"), convert::JobId("/in/a.mkv", "/out/a.MP4"));
  // The id has a fixed length, however long the two names are.
  EXPECT_EQ(convert::JobId("/in/a.mkv", "/out/a.MP4").size(), 16u);
  // The same source with another output is another job, so both names must enter the id.
  EXPECT_NE(convert::JobId("/in/a.mkv", "/out/a.MP4"), convert::JobId("/in/a.mkv", "/out/a (2).MP4"));
  // The separator keeps the two names apart: "ab" + "c" is not "a" + "bc".
  EXPECT_NE(convert::JobId("/ab", "c"), convert::JobId("/a", "bc"));
}

TEST(JobLineTest, SecondsAreShortPlainNumbers) {
  // Seconds are rounded to three decimals and closing zeros are dropped: 2.0006 gives "2.001",
  // 12.25 stays as it is, and 0.0004 becomes a plain "0" with no exponent.
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{0, "0"}, {1.5, "1.5"}, {12.25, "12.25"}, {3600, "3600"}, {0.0004, "0"}, {2.0006, "2.001"}};
  for (const Case& c : cases) EXPECT_EQ(convert::JsonSeconds(c.seconds), c.text) << c.seconds;
}

}  // namespace
