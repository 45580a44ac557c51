#pragma once
// Opens a media input the way the converter opens it for "-i" and keeps what the
// converter would print about it: the same libraries, the same options and the same
// description of the input, so the duration and video lines read from it are the ones
// the converter's report gives.
#include <string>

struct AVFormatContext;
struct AVIOContext;

namespace probe {

class InputReport {
 public:
  explicit InputReport(const std::string& source);
  // The same, reading the bytes through the given I/O context instead of opening source
  // (which only names the input in the report). The context must outlive the report.
  InputReport(const std::string& source, AVIOContext* reader);
  ~InputReport();
  InputReport(const InputReport&) = delete;
  InputReport& operator=(const InputReport&) = delete;

  // The report: the libraries' messages while the input was opened and read, then the
  // description of the input; for an input that cannot be opened, why.
  const std::string& Text() const { return text_; }
  // The opened input, positioned at its start; null when it could not be opened.
  AVFormatContext* Input() const { return input_; }

 private:
  void Open(const std::string& source, AVIOContext* reader);

  std::string text_;
  AVFormatContext* input_ = nullptr;
};

}  // namespace probe
