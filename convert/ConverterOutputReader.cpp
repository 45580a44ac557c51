/*
 * Splits the converter's error stream into lines, however the chunks fall, and sorts each line
 * once. Progress lines only move the position, banner and listing lines go to a fallback tail, and
 * the rest are messages that feed the tails and the failure and signal flags. Finish has to follow
 * the last Feed, or an unterminated last line is lost to the getters.
 */
#include "convert/ConverterOutputReader.h"

#include <algorithm>

#include "convert/FailureReason.h"
#include "convert/MediaProbe.h"

namespace convert {
namespace {

// Bounds pending_: the characters beyond this length are dropped until the next line break, and
// the kept start is still evaluated.
constexpr size_t kLongestLine = 4096;

bool IsProgressLine(const std::string& line) {
  const size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  return line.compare(start, 6, "frame=") == 0 || line.compare(start, 5, "size=") == 0 ||
         line.find(" time=") != std::string::npos;
}

// The banner and the listing of inputs, outputs and streams: indented lines under a few
// fixed headings. Messages (errors, warnings) start at the line's beginning.
bool IsBannerOrListingLine(const std::string& line) {
  // front() needs a line that is not empty; TakeLine has already returned on blank ones.
  if (line.front() == ' ' || line.front() == '\t') return true;
  static const char* const kHeadings[] = {"ffmpeg version ", "Input #", "Output #", "Stream mapping:", "Press [q]"};
  for (const char* heading : kHeadings) {
    if (line.rfind(heading, 0) == 0) return true;
  }
  return false;
}

void KeepLast(std::deque<std::string>& lines, const std::string& line, size_t count) {
  lines.push_back(line);
  if (lines.size() > count) lines.pop_front();
}

}  // namespace

ConverterOutputReader::ConverterOutputReader(double durationSeconds, size_t tailLines)
    : duration_(durationSeconds), tailLines_(std::max<size_t>(1, tailLines)) {}

void ConverterOutputReader::Feed(const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const char c = data[i];
    // Progress lines are rewritten in place with '\r', so waiting for '\n' would delay them. The
    // empty line that "\r\n" produces is ignored by TakeLine.
    if (c == '\r' || c == '\n') {
      TakeLine(pending_);
      pending_.clear();
    } else if (pending_.size() < kLongestLine) {
      pending_ += c;
    }
  }
}

void ConverterOutputReader::Finish() {
  TakeLine(pending_);
  pending_.clear();
}

void ConverterOutputReader::TakeLine(const std::string& line) {
  if (line.find_first_not_of(" \t") == std::string::npos) return;

  // The first positive duration wins, so a later input or output listing cannot change the scale
  // of the percentage.
  if (!durationFromConverter_) {
    const size_t at = line.find("Duration: ");
    if (at != std::string::npos) {
      const double seconds = DurationSeconds(line.substr(at + 10, 11));
      if (seconds > 0) {
        duration_ = seconds;
        durationFromConverter_ = true;
      }
    }
  }
  if (IsProgressLine(line)) {
    const size_t at = line.find("time=");
    if (at != std::string::npos) {
      const double seconds = DurationSeconds(line.substr(at + 5, 16));
      if (seconds >= 0) position_ = seconds;
    }
    return;
  }
  if (IsBannerOrListingLine(line)) {
    KeepLast(listingTail_, line, tailLines_);
    return;
  }
  KeepLast(tail_, line, tailLines_);
  // Errors are kept in both tails: with eight lines kept, an error followed by ten notes has left
  // tail_ but is still in errorTail_.
  if (IsConverterErrorLine(line)) KeepLast(errorTail_, line, tailLines_);
  if (IsOutputWriteFailure(line)) outputWriteFailed_ = true;
  // "Exiting normally, received signal 15." or "Received > 3 system signals, hard exiting."
  // Only the converter's own closing words: a file name may say anything.
  const std::string own = WithoutComponentMark(line);
  if (own.rfind("Exiting normally, received signal ", 0) == 0 || own.rfind("Received > ", 0) == 0) {
    stoppedBySignal_ = true;
  }
}

int ConverterOutputReader::Percent() const {
  if (duration_ <= 0 || position_ < 0) return -1;
  const double percent = position_ * 100.0 / duration_;
  // The position can pass the duration: 61 s of 60 s gives 101.67 and is clamped to 100. Fractions
  // are cut off, so 59.9 s of 60 s is still 99.
  return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

std::string ConverterOutputReader::Tail() const {
  std::string text;
  const std::deque<std::string>& lines = !errorTail_.empty() ? errorTail_ : !tail_.empty() ? tail_ : listingTail_;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace convert
