/*
 * Pins down the format of the key=value files. ParseLine is tested alone on single lines, then
 * whole files are read to check comments, line ends, the UTF-8 mark and repeated keys. A file that
 * cannot be opened yields an empty map, not a failure.
 */
#include "app/KeyValueFile.h"

#include <gtest/gtest.h>

#include "tests/support/TestFolder.h"

// Keys lose spaces and tabs anywhere, so "menu home " becomes "menuhome". Values lose only spaces
// at the ends, so a leading tab stays. Quotes keep inner spaces and reach from the first to the
// last one; a lone quote gives an empty value. \n and \t are turned into characters, while other
// backslashes stay.
TEST(KeyValueFileTest, LineRules) {
  struct Case {
    std::string line, key, value;
  } cases[] = {
      {"title = \"  Hello  \"", "title", "  Hello  "},
      {"name=value   ", "name", "value"},
      {"menu home = x", "menuhome", "x"},
      {"k=a\\nb\\tc", "k", "a\nb\tc"},
      {"k=back\\slash", "k", "back\\slash"},
      {"k=", "k", ""},
      {"k=    ", "k", ""},
      {"k=\"say \"hi\" now\"", "k", "say \"hi\" now"},
      {"k=\"only one", "k", ""},
      {"\tkey\t=\tv", "key", "\tv"},
      {"[section]", "", "[section]"},
      {" #x=1", "#x", "1"},
      {"a=b=c", "a", "b=c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The line is split at its first equals sign, so "a=b=c" has the value "b=c"; without one the
    // key is empty and the value is the whole line.
    auto [key, value] = app::KeyValueFile::ParseLine(c.line);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(value, c.value);
  }
}

TEST(KeyValueFileTest, FileRules) {
  testing_support::TestFolder folder;
  const std::string path = folder.Write("pack.ini",
                                        "\xEF\xBB\xBFlanguageName=English\r\n"
                                        "#comment=1\n"
                                        " #spaced=2\n"
                                        "dup=first\n"
                                        "\n"
                                        "dup=second\r\n"
                                        "plain=x");
  app::KeyValueFile file(path);
  // The UTF-8 mark says how the file is written; it belongs to no key.
  EXPECT_EQ(file.Value("languageName"), "English");
  EXPECT_EQ(file.Value("\xEF\xBB\xBFlanguageName"), "");
  // Only a # in the very first column makes a comment; with a space before it, the line is an
  // ordinary entry.
  EXPECT_EQ(file.Value("#comment"), "");
  EXPECT_EQ(file.Value("#spaced"), "2");
  // The later of two equal keys wins, and its carriage return is not part of the value.
  EXPECT_EQ(file.Value("dup"), "second");
  EXPECT_EQ(file.Value("plain"), "x");
  // A missing key cannot be told from one with an empty value.
  EXPECT_EQ(file.Value("missing"), "");
}

// The message goes to standard error: the command-line converter's standard output is
// for what it was asked, such as the list of targets.
TEST(KeyValueFileTest, MissingFileGivesEmptyMapAndAMessage) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The constructor itself reports the failure, so both captures must be running before this line.
  app::KeyValueFile file("/nonexistent/x.ini");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error opening config file with name: /nonexistent/x.ini !\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(file.Entries().empty());
}
