#include "convert/MediaProbe.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/PathHelpers.h"
#include "convert/ConverterCommand.h"
#include "convert/ConverterRunner.h"
#include "convert/FailureReason.h"
#include "convert/PreviewBox.h"
#include "convert/PreviewLeftovers.h"
#include "convert/ProbeServicePool.h"
#include "convert/StopSwitch.h"

namespace convert {
namespace {

constexpr const char* kWhiteSpace = " \t\r\n";

// The converter's preview frame when the probe service gave none: a file declaring a huge
// picture can take it many seconds and gigabytes, once per file probed at the same time.
constexpr int kPreviewFallbackLimitMs = 10000;

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

// Optional sign and leading digits, 0 when there are none; clamped to the int range.
int LeadingInteger(const std::string& text) {
  errno = 0;
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// A new preview name in the temporary folder, or empty when none can be reserved.
std::string NewPreviewPath() {
  const std::string reservation = app::TempFileName("PRE");
  const std::string suffix = ".tmp";
  if (reservation.size() < suffix.size()) return {};
  // Marked as this process's, so a later start can remove what a killed run left.
  PreviewLeftovers::Mark(reservation);
  // Only the name's own ending: the temporary folder may hold ".tmp" in its name too.
  return reservation.substr(0, reservation.size() - suffix.size()) + ".jpg";
}

bool AskProbeService(const std::string& mediaPath, const std::string& previewPath, StopSwitch* stop,
                     ProbeAnswer& answer) {
  ProbeRequest request;
  request.source = ConverterFileArgument(mediaPath);
  request.previewPath = previewPath;
  const PictureSize box = PreviewBoxInDevicePixels();
  request.boxWidth = box.width;
  request.boxHeight = box.height;
  if (ProbeServicePool::Shared().Ask(request, stop, answer)) return true;
  // A service that ended in the middle may have left part of a picture.
  if (!previewPath.empty()) unlink(previewPath.c_str());
  return false;
}

bool Stopped(const StopSwitch* stop) { return stop && stop->Thrown(); }

// The converter names each input in its header line ("Input #0, mov, from '<name>':"), and
// a name may hold anything, "Duration: " and line feeds included. The answers are read
// from the report without those names.
std::string WithoutSourceNames(const std::string& report) {
  static const std::string kOpen = ", from '";
  std::string text;
  size_t done = 0;
  for (size_t at = report.find(kOpen); at != std::string::npos; at = report.find(kOpen, done)) {
    size_t close = report.find("':\n", at + kOpen.size());
    const size_t closeCr = report.find("':\r\n", at + kOpen.size());
    close = std::min(close, closeCr);
    if (close == std::string::npos) {
      // A header cut short: nothing after it can be told from the name.
      text.append(report, done, at - done);
      return text;
    }
    text.append(report, done, at - done);
    done = close + 2;
  }
  text.append(report, done, std::string::npos);
  return text;
}

bool IsLineStart(const std::string& text, size_t at) {
  const size_t lineStart = at == 0 ? 0 : text.find_last_of('\n', at - 1) + 1;
  return text.find_first_not_of(" \t", lineStart) == at;
}

// The marker where it begins a line, after the indentation; error lines begin with the
// source's name, which the converter is always given as "/..." or "file:...".
size_t FindAtLineStart(const std::string& text, const std::string& marker) {
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    if (IsLineStart(text, at)) return at;
  }
  return std::string::npos;
}

// "Video: " that begins a stream's description ("Stream #0:0(und): Video: ...") or a line.
size_t FindVideoStream(const std::string& text, const std::string& marker) {
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    if (IsLineStart(text, at)) return at;
    const size_t lineStart = text.find_last_of('\n', at) == std::string::npos ? 0 : text.find_last_of('\n', at) + 1;
    const size_t stream = text.find_first_not_of(" \t", lineStart);
    if (stream != std::string::npos && text.compare(stream, 8, "Stream #") == 0 && at >= 2 &&
        text.compare(at - 2, 2, ": ") == 0) {
      return at;
    }
  }
  return std::string::npos;
}

// What stands behind the report's "Duration: " (up to `length` characters); empty without one.
std::string DurationField(const std::string& report, size_t length) {
  static const std::string kMarker = "Duration: ";
  const std::string text = WithoutSourceNames(report);
  const size_t at = FindAtLineStart(text, kMarker);
  return at == std::string::npos ? std::string() : text.substr(at + kMarker.size(), length);
}

}  // namespace

std::string ProbeMedia(const std::string& mediaPath, StopSwitch* stop) {
  ProbeAnswer answer;
  if (AskProbeService(mediaPath, {}, stop, answer)) return answer.report;
  if (Stopped(stop)) return {};
  return RunCaptured(ProbeCommand(mediaPath), stop);
}

std::string ParseDuration(const std::string& report) {
  const std::string field = DurationField(report, 8);
  return field.empty() ? kDefaultDuration : field;
}

double ReportedDurationSeconds(const std::string& report) {
  // "00:01:23.45": the hundredths count where a second decides.
  return DurationSeconds(DurationField(report, 11));
}

std::string ParseVideoResolution(const std::string& report) {
  static const std::string kMarker = "Video: ";
  const std::string text = WithoutSourceNames(report);
  const size_t at = FindVideoStream(text, kMarker);
  if (at == std::string::npos) return {};
  const size_t start = at + kMarker.size();
  const size_t lineEnd = text.find('\n', start);
  if (lineEnd == std::string::npos) return {};
  const std::string line = text.substr(start, lineEnd - start);

  const size_t lastX = line.rfind('x');
  if (lastX == std::string::npos) return {};
  const size_t comma = line.find(',', lastX);
  if (comma == std::string::npos) return {};
  const std::string head = line.substr(0, comma);
  const size_t lastComma = head.rfind(',');
  if (lastComma == std::string::npos) return {};
  std::string field = Trim(head.substr(lastComma + 1));
  const size_t blank = field.find(' ');
  if (blank != std::string::npos) field.resize(blank);
  return field;
}

FrameSize ParseSize(const std::string& sizeText) {
  FrameSize size;
  const size_t x = sizeText.find('x');
  if (x == std::string::npos) return size;
  size.width = LeadingInteger(Trim(sizeText.substr(0, x)));
  size.height = LeadingInteger(Trim(sizeText.substr(x + 1)));
  return size;
}

std::string ParseProbeProblem(const std::string& report, const std::string& mediaPath) {
  if (report.empty() || report.find("Stream #") != std::string::npos) return {};
  std::string reason = FailureReason(report, 1);
  const std::string namePrefix = mediaPath + ": ";
  if (reason.rfind(namePrefix, 0) == 0) reason.erase(0, namePrefix.size());
  return IsConverterErrorLine(reason) ? reason : "no stream";
}

std::string FitIntoFrame(const std::string& sourceSize, const std::string& boxSize) {
  const FrameSize source = ParseSize(sourceSize);
  const FrameSize box = ParseSize(boxSize);
  if (source.width <= 0 || source.height <= 0 || box.width <= 0 || box.height <= 0) return {};
  // Rounded to the nearest pixel as the scaler rescales, then the smaller of each side.
  auto rescale = [](long long value, long long multiplier, long long divisor) {
    return (value * multiplier + divisor / 2) / divisor;
  };
  const long long width = std::min<long long>(rescale(box.height, source.width, source.height), box.width);
  const long long height = std::min<long long>(rescale(box.width, source.height, source.width), box.height);
  if (width / 2 * 2 <= 0 || height / 2 * 2 <= 0) return {};
  return std::to_string(width / 2 * 2) + "x" + std::to_string(height / 2 * 2);
}

std::string ScaleToWidth(const std::string& sourceSize, const std::string& targetSize) {
  const FrameSize source = ParseSize(sourceSize);
  const FrameSize target = ParseSize(targetSize);
  // A negative number would make the height meaningless (and its conversion undefined).
  if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0) return "0x0";

  const float ratio = static_cast<float>(static_cast<double>(target.width)) /
                      static_cast<float>(static_cast<double>(source.width));
  const float scaled = static_cast<float>(static_cast<double>(source.height)) * ratio;
  unsigned height = scaled >= static_cast<float>(UINT_MAX) ? UINT_MAX - 1 : static_cast<unsigned>(scaled);
  if (height % 2 == 1) height += 1;

  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%dx%d", target.width, static_cast<int>(height > INT_MAX ? INT_MAX - 1 : height));
  return buffer;
}

std::string ExtractPreviewFrame(const std::string& mediaPath, StopSwitch* stop) {
  const std::string jpegPath = NewPreviewPath();
  if (jpegPath.empty()) return {};
  ProbeAnswer answer;
  if (!AskProbeService(mediaPath, jpegPath, stop, answer) && !Stopped(stop)) {
    RunAndWait(PreviewCommand(mediaPath, jpegPath), kPreviewFallbackLimitMs, stop);
  }
  return jpegPath;
}

ProbeWithPreview ProbeMediaWithPreview(const std::string& mediaPath, StopSwitch* stop) {
  ProbeWithPreview result;
  result.previewPath = NewPreviewPath();
  ProbeAnswer answer;
  if (AskProbeService(mediaPath, result.previewPath, stop, answer)) {
    result.report = std::move(answer.report);
    return result;
  }
  if (Stopped(stop)) return result;
  result.report = RunCaptured(ProbeCommand(mediaPath), stop);
  if (!result.previewPath.empty() && !Stopped(stop)) {
    RunAndWait(PreviewCommand(mediaPath, result.previewPath), kPreviewFallbackLimitMs, stop);
  }
  return result;
}

std::string PreviewReservationPath(const std::string& previewPath) {
  const std::string suffix = ".jpg";
  if (previewPath.size() < suffix.size() ||
      previewPath.compare(previewPath.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return {};
  }
  return previewPath.substr(0, previewPath.size() - suffix.size()) + ".tmp";
}

double DurationSeconds(const std::string& durationText) {
  int hours = 0, minutes = 0;
  double seconds = 0;
  int consumed = 0;
  if (std::sscanf(durationText.c_str(), "%d:%d:%lf%n", &hours, &minutes, &seconds, &consumed) != 3) return -1;
  if (hours < 0 || minutes < 0 || seconds < 0) return -1;
  return hours * 3600.0 + minutes * 60.0 + seconds;
}

}  // namespace convert
