#pragma once
// Reads what the converter writes to its error stream while it converts: the "time="
// of its progress lines (against the duration) and the last lines of its messages, which
// tell the user why a conversion failed.
#include <cstddef>
#include <deque>
#include <string>

namespace convert {

class ConverterOutputReader {
 public:
  // durationSeconds from the probe; not positive when unknown. The converter's own
  // "Duration: " line, when it prints one, is more precise and replaces it.
  explicit ConverterOutputReader(double durationSeconds, size_t tailLines = 8);

  void Feed(const char* data, size_t size);
  void Finish();

  // 0 to 100, or -1 while the duration or the position is unknown.
  int Percent() const;
  // Media seconds converted so far, -1 before the first progress line.
  double Position() const { return position_; }
  // The best known duration (the converter's own once it printed one); not positive when unknown.
  double KnownDuration() const { return duration_; }
  // The last message lines, joined with "\n": what the converter said of its own, not its
  // banner, stream listing or progress. When some of them name an error, only those: an
  // encoder's closing statistics would otherwise push the cause out. Only when it said
  // nothing else, the last lines of the listing.
  std::string Tail() const;
  // The converter said its output could not be written to its end.
  bool OutputWriteFailed() const { return outputWriteFailed_; }
  // The converter said it stopped because it received a signal (it catches the common
  // ones, ends early and exits with a status of its own).
  bool StoppedBySignal() const { return stoppedBySignal_; }

 private:
  void TakeLine(const std::string& line);

  double duration_;
  bool durationFromConverter_ = false;
  double position_ = -1;
  size_t tailLines_;
  std::string pending_;
  std::deque<std::string> tail_;
  std::deque<std::string> errorTail_;
  bool outputWriteFailed_ = false;
  bool stoppedBySignal_ = false;
  std::deque<std::string> listingTail_;
};

}  // namespace convert
