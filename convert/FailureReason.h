#pragma once
// What the converter said about a failed conversion, in its own words: the lines that
// name an error, without the "[aac @ 0x55…]" marks of the component that wrote them and
// without its notes and statistics.
#include <cstddef>
#include <string>

namespace convert {

// The converter's words in lower case (ASCII), for matching its messages.
std::string LoweredWords(std::string text);

// The line without the "[component @ 0xADDRESS] " marks before it.
std::string WithoutComponentMark(const std::string& line);

// A line in which the converter reports an error (as opposed to a note, a statistic or
// the final "Conversion failed!", which names no cause).
bool IsConverterErrorLine(const std::string& line);

// A line saying the output could not be written to its end. Some converter versions
// still exit with status 0 after it, leaving a cut-off file.
bool IsOutputWriteFailure(const std::string& line);

// At most maxLines lines of the converter's messages that tell why a job failed: the last
// error lines when there are any, else the last lines; marks removed.
std::string FailureReason(const std::string& errorText, size_t maxLines = 2);

}  // namespace convert
