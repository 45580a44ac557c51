#pragma once
// What the converter tells about a media file: its report, and the facts read from it
// (duration, video resolution), a first-frame JPEG, and aspect-keeping target sizes.
#include <string>

namespace convert {

class StopSwitch;

inline constexpr const char* kDefaultDuration = "00:00:10";

// The converter's report on the file (empty when the converter cannot be started).
// The probe service gives it when it can (the same libraries print the same lines);
// otherwise the converter is run. A thrown stop switch ends either early.
std::string ProbeMedia(const std::string& mediaPath, StopSwitch* stop = nullptr);

// The eight characters behind the first "Duration: ", or "00:00:10" without one.
std::string ParseDuration(const std::string& report);
// The same duration with its fraction ("Duration: 00:01:23.45": 83.45), negative without
// one ("Duration: N/A", no report).
double ReportedDurationSeconds(const std::string& report);

// The size field ("1920x1080") of the first video stream line, or empty.
std::string ParseVideoResolution(const std::string& report);

// Why the report shows no stream in the file: the converter's reason without the file's
// name before it, or "no stream" when it gave none. Empty when the report lists a stream,
// and for an empty report (no probe could run, so nothing is known).
std::string ParseProbeProblem(const std::string& report, const std::string& mediaPath);

struct FrameSize {
  int width = 0;
  int height = 0;
};
// Width and height of "WxH"; 0 and 0 without an "x".
FrameSize ParseSize(const std::string& sizeText);

// The target width with the source's aspect ratio, the height made even; "0x0" when any
// of the four numbers is not positive.
std::string ScaleToWidth(const std::string& sourceSize, const std::string& targetSize);

// The frame a picture of sourceSize gets when fitted into boxSize with its aspect kept,
// larger or smaller, both sides rounded down to even numbers: the rule of the shipped
// script's scaling ("scale=W:H:force_original_aspect_ratio=decrease:force_divisible_by=2").
// Empty when either size is unknown.
std::string FitIntoFrame(const std::string& sourceSize, const std::string& boxSize);

// Writes the first frame to a new temporary JPEG and returns its path, whether or not it
// could be made. The ".tmp" file that reserved the name stays beside it. The probe
// service writes it scaled down to the preview box; the converter, when the service
// cannot answer, at full size.
std::string ExtractPreviewFrame(const std::string& mediaPath, StopSwitch* stop = nullptr);

struct ProbeWithPreview {
  std::string report;
  std::string previewPath;
};
// ProbeMedia and ExtractPreviewFrame together, with one service request (the file is
// opened once).
ProbeWithPreview ProbeMediaWithPreview(const std::string& mediaPath, StopSwitch* stop = nullptr);

// The ".tmp" file that reserved a preview's name.
std::string PreviewReservationPath(const std::string& previewPath);

// Seconds of an "HH:MM:SS[.ff]" text; negative when it is no such text.
double DurationSeconds(const std::string& durationText);

}  // namespace convert
