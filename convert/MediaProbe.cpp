#include "convert/MediaProbe.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/PathHelpers.h"
#include "convert/ConverterCommand.h"
#include "convert/ConverterRunner.h"

namespace convert {
namespace {

constexpr const char* kWhiteSpace = " \t\r\n";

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

}  // namespace

std::string ProbeMedia(const std::string& mediaPath, StopSwitch* stop) {
  return RunCaptured(ProbeCommand(mediaPath), stop);
}

std::string ParseDuration(const std::string& report) {
  static const std::string kMarker = "Duration: ";
  const size_t at = report.find(kMarker);
  if (at == std::string::npos) return kDefaultDuration;
  return report.substr(at + kMarker.size(), 8);
}

std::string ParseVideoResolution(const std::string& report) {
  static const std::string kMarker = "Video: ";
  const size_t at = report.find(kMarker);
  if (at == std::string::npos) return {};
  const size_t start = at + kMarker.size();
  const size_t lineEnd = report.find('\n', start);
  if (lineEnd == std::string::npos) return {};
  const std::string line = report.substr(start, lineEnd - start);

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
  const std::string reservation = app::TempFileName("PRE");
  const std::string suffix = ".tmp";
  if (reservation.size() < suffix.size()) return {};
  // Only the name's own ending: the temporary folder may hold ".tmp" in its name too.
  const std::string jpegPath = reservation.substr(0, reservation.size() - suffix.size()) + ".jpg";
  RunAndWait(PreviewCommand(mediaPath, jpegPath), kNoTimeLimit, stop);
  return jpegPath;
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
