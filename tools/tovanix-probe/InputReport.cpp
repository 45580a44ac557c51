/*
 * Opens an input with libavformat and keeps the captured log, from the opening to the stream dump,
 * as the report text. Open sends its own error lines through av_log too, so they join the
 * library's messages in order.
 */
#include "tools/tovanix-probe/InputReport.h"

#include "tools/tovanix-probe/LogCapture.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace probe {

InputReport::InputReport(const std::string& source) { Open(source, nullptr); }

InputReport::InputReport(const std::string& source, AVIOContext* reader) { Open(source, reader); }

void InputReport::Open(const std::string& source, AVIOContext* reader) {
  LogCapture capture;
  // Allocated by hand so the flags and the reader can be set before the input is opened.
  AVFormatContext* input = avformat_alloc_context();
  if (!input) {
    text_ = source + ": Cannot allocate memory\n";
    return;
  }
  // The converter's own settings for every input.
  input->flags |= AVFMT_FLAG_NONBLOCK;
  input->pb = reader;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "scan_all_pmts", "1", AV_DICT_DONT_OVERWRITE);
  const int opened = avformat_open_input(&input, source.c_str(), nullptr, &options);
  av_dict_free(&options);
  // No close is needed here: avformat_open_input frees the context itself when it fails.
  if (opened < 0) {
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(opened, reason, sizeof reason);
    av_log(nullptr, AV_LOG_ERROR, "%s: %s\n", source.c_str(), reason);
    text_ = capture.Text();
    return;
  }
  if (avformat_find_stream_info(input, nullptr) < 0) {
    av_log(nullptr, AV_LOG_FATAL, "%s: could not find codec parameters\n", source.c_str());
    // With at least one stream known, the report goes on despite the error.
    if (input->nb_streams == 0) {
      avformat_close_input(&input);
      text_ = capture.Text();
      return;
    }
  }
  av_dump_format(input, 0, source.c_str(), 0);
  text_ = capture.Text();
  input_ = input;
}

InputReport::~InputReport() {
  if (input_) avformat_close_input(&input_);
}

}  // namespace probe
