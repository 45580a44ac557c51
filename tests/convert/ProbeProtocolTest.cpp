/*
 * Sends probe requests and answers through their one-line text form and back, then gives the
 * parsers lines they must refuse. Tabs separate the fields and a newline ends the line, so both
 * characters, and the backslash that escapes them, must survive inside file names and reports.
 * Parsing takes the line exactly as formatting made it, with its newline still on.
 */
#include "convert/ProbeProtocol.h"

#include <gtest/gtest.h>

namespace {

TEST(ProbeProtocolTest, AnyFileNameAndReportSurviveTheTripOnOneLine) {
  const std::string names[] = {
      "/media/plain.mp4",
      "/media/tab\there.mp4",
      "/media/line\nfeed\r\n.mp4",
      "/media/back\\slash\\t-not-a-tab.mp4",
      "/media/\xe4\xb8\xad\xe6\x96\x87 \"quoted\" 'single'.mkv",
      "file:relative name.avi",
      "/media/ends with backslash\\",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The preview path ends in a tab: left unescaped, it would add a field to the line.
    const convert::ProbeRequest request{name, "/tmp/PRE1.jpg\t", 136, 90};
    const std::string line = convert::FormatProbeRequest(request);
    // The first newline must also be the last character; a raw one from the name would cut the
    // message in two.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    convert::ProbeRequest parsed;
    ASSERT_TRUE(convert::ParseProbeRequest(line, parsed));
    EXPECT_EQ(parsed.source, name);
    EXPECT_EQ(parsed.previewPath, request.previewPath);
    EXPECT_EQ(parsed.boxWidth, 136);
    EXPECT_EQ(parsed.boxHeight, 90);

    const convert::ProbeAnswer answer{"Input #0, from '" + name + "':\n  Duration: 00:00:01.00\n", true};
    const std::string answerLine = convert::FormatProbeAnswer(answer);
    EXPECT_EQ(answerLine.find('\n'), answerLine.size() - 1);
    convert::ProbeAnswer back;
    ASSERT_TRUE(convert::ParseProbeAnswer(answerLine, back));
    EXPECT_EQ(back.report, answer.report);
    EXPECT_TRUE(back.previewWritten);
  }
}

TEST(ProbeProtocolTest, MalformedLinesAreRefused) {
  const std::string requests[] = {
      "",
      "probe\t136\t90\t/a.mp4\n",                 // a field missing
      "probe\t136\t90\t/a.mp4\t\textra\n",        // a field too many
      "probe\t-1\t90\t/a.mp4\t\n",                // no negative box
      "probe\t99999\t90\t/a.mp4\t\n",             // no absurd box
      "probe\t136\t\t/a.mp4\t\n",                 // empty box side
      "probe\t136\t90\t\t/p.jpg\n",               // no source
      "probe\t136\t90\t/a\\x.mp4\t\n",            // unknown escape
      "probe\t136\t90\t/a.mp4\\\t\n",             // lone backslash at the end of a field
      "probes\t136\t90\t/a.mp4\t\n",
  };
  for (const std::string& line : requests) {
    SCOPED_TRACE(line);
    convert::ProbeRequest request;
    EXPECT_FALSE(convert::ParseProbeRequest(line, request));
  }
  // In order: nothing at all, a flag of 2, no report field, another leading word, and an escape
  // that does not exist.
  const std::string answers[] = {"", "answer\t2\treport\n", "answer\t1\n", "error\tunreadable request\n",
                                 "answer\t1\tbad \\q escape\n"};
  for (const std::string& line : answers) {
    SCOPED_TRACE(line);
    convert::ProbeAnswer answer;
    EXPECT_FALSE(convert::ParseProbeAnswer(line, answer));
  }
}

}  // namespace
