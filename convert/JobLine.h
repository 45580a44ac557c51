#pragma once
// One job as a line of JSON, the form in which a batch is handed to another runner and
// back to `tovanix-cli --run-job` on a worker:
//   {"v":1,"id":"…","source":"…","output":"…","duration":12.5,"argv":["ffmpeg",…]}
// "duration" (seconds, from the probe) is left out when unknown. Strings are JSON; bytes
// from 0x80 up pass unchanged, so file names that are not UTF-8 survive the round trip.
#include <optional>
#include <string>
#include <vector>

namespace convert {

inline constexpr int kJobLineVersion = 1;

struct JobLine {
  int version = kJobLineVersion;
  std::string id;
  std::string source;
  std::string output;
  std::optional<double> duration;
  std::vector<std::string> argv;  // the converter first; each element one argument
};

// A JSON string literal, quotes included: quotes, backslashes and control characters
// escaped, everything else byte for byte.
std::string JsonString(const std::string& text);

// A number as JSON writes it: at most three decimals, no exponent.
std::string JsonSeconds(double seconds);

// The line without its end.
std::string FormatJobLine(const JobLine& job);

// Reads one line. False with a reason in error when it is not a job line of this version:
// not JSON, a field of the wrong kind or repeated, "v" other than 1, "source", "output"
// or "argv" missing or empty, or an argv that never names the output. Unknown fields
// are skipped, so a later version may add some.
bool ParseJobLine(const std::string& text, JobLine& job, std::string& error);

// The same for every printing of the same batch: a hash of the source and output names.
std::string JobId(const std::string& source, const std::string& output);

}  // namespace convert
