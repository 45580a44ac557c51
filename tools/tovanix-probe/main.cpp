// tovanix-probe: the program's probe service. It reads one request line at a time on its
// standard input and answers each with one line on its standard output: what the
// converter would report about the file for "-i", and, when asked, the file's first
// picture as a JPEG scaled down to a box. The program keeps a few running, so adding a
// folder costs no converter start per file. See convert/ProbeProtocol.h for the lines.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "convert/ProbeProtocol.h"
#include "tools/tovanix-probe/FirstVideoFrame.h"
#include "tools/tovanix-probe/InputReport.h"
#include "tools/tovanix-probe/JpegThumbnail.h"
#include "tools/tovanix-probe/LogCapture.h"
#include "tools/tovanix-probe/ParentWatch.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr size_t kLongestRequest = 1 << 16;

convert::ProbeAnswer Probe(const convert::ProbeRequest& request) {
  convert::ProbeAnswer answer;
  const probe::InputReport report(request.source);
  answer.report = report.Text();
  if (report.Input() && !request.previewPath.empty()) {
    const probe::FirstVideoFrame picture(report.Input());
    answer.previewWritten =
        probe::JpegThumbnail::Write(picture, request.boxWidth, request.boxHeight, request.previewPath);
  }
  return answer;
}

}  // namespace

int main(int argc, char**) {
  if (argc > 1) {
    std::fprintf(stderr, "tovanix-probe is started by Tovanix and reads its requests on standard input\n");
    return 2;
  }
  // Answers get a descriptor of their own, and the standard output becomes the error
  // stream: nothing a library prints can end up inside an answer.
  const int answerFd = dup(STDOUT_FILENO);
  FILE* answers = answerFd >= 0 ? fdopen(answerFd, "w") : nullptr;
  if (!answers || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 1;

  av_log_set_level(AV_LOG_INFO);
  probe::LogCapture::Install();
  probe::ParentWatch::Start();

  char* line = nullptr;
  size_t capacity = 0;
  ssize_t length;
  while ((length = getline(&line, &capacity, stdin)) > 0) {
    convert::ProbeRequest request;
    std::string reply;
    if (static_cast<size_t>(length) > kLongestRequest || !convert::ParseProbeRequest(line, request)) {
      reply = "error\tunreadable request\n";
    } else {
      reply = convert::FormatProbeAnswer(Probe(request));
    }
    if (std::fputs(reply.c_str(), answers) < 0 || std::fflush(answers) != 0) break;
  }
  std::free(line);
  return 0;
}
