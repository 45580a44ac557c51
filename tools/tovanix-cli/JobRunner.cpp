/*
 * Runs conversions described by job lines and answers each with one JSON result line.
 * RunJobCommand first has ReadJobLines read and check the whole input, so one bad line means that
 * nothing runs; RunJobs then clears old leftovers and passes the jobs one after another to RunOne.
 * The stop switch is looked at before each job and handed to the running conversion. The exit
 * status is worked out from how many jobs converted and whether the others are worth a retry.
 */
#include "tools/tovanix-cli/JobRunner.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <set>
#include <utility>

#include "app/LanguagePacks.h"
#include "app/Log.h"
#include "convert/ConversionRun.h"
#include "convert/ConverterCommand.h"
#include "convert/FailureReason.h"
#include "convert/PartialOutput.h"
#include "convert/RetryableFailure.h"
#include "convert/StopSwitch.h"

namespace cli {
namespace {

std::string FileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A job line only ever runs this worker's converter: the line's first element must name
// it, and the worker starts the one it found itself, never a path from the line.
bool CheckConverter(const convert::JobLine& job, std::string& error) {
  // Just the file names are compared: with the converter at /opt/a/ffmpeg, a line that starts with
  // "/usr/bin/ffmpeg" or "ffmpeg" passes. argv must not be empty, since front() is read.
  const std::string converter = FileName(convert::ConverterPath());
  if (FileName(job.argv.front()) == converter) return true;
  error = "its argv starts with \"" + job.argv.front() + "\", not the converter (" + converter +
          "); a job line runs nothing else";
  return false;
}

bool ReadStream(std::istream& in, const std::string& name, const convert::PathMap& pathMap,
                std::vector<convert::JobLine>& jobs, std::string& error) {
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    convert::JobLine job;
    std::string reason;
    // The order matters: CheckConverter reads the argv that ParseJobLine fills in, and is not
    // called when parsing fails.
    if (!convert::ParseJobLine(line, job, reason) || !CheckConverter(job, reason)) {
      error = name + ", line " + std::to_string(number) + ": not a job line: " + reason;
      return false;
    }
    pathMap.Apply(job);
    jobs.push_back(std::move(job));
  }
  return true;
}

std::string CommandText(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    if (!text.empty()) text += ' ';
    text += '"' + argument + '"';
  }
  return text;
}

struct JobResult {
  std::string outcome;  // converted, failed or stopped
  double seconds = 0;
  int exitStatus = 0;
  bool retry = false;
  std::string reason;
};

JobResult RunOne(const convert::JobLine& job, convert::StopSwitch& stop) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  JobResult outcome;
  convert::ConversionResult result;
  {
    convert::PartialOutput partial(job.output);
    convert::ConverterCommand command;
    command.arguments = job.argv;
    command.arguments.front() = convert::ConverterPath();
    for (size_t i = 1; i < command.arguments.size(); ++i) {
      // The converter writes to the partial path instead of the final one. An argument is replaced
      // when it equals the whole output path; one that merely contains it stays.
      if (command.arguments[i] == job.output) command.arguments[i] = partial.Path();
    }
    command.text = CommandText(command.arguments);
    app::WriteLog(command.text);
    result = convert::RunConversion(command, job.duration.value_or(0), nullptr, 250, &stop);
    // Commit is called after a successful run alone. An error text from it makes the check below
    // treat the job as failed even though the converter succeeded.
    if (result.Succeeded()) result.errorText = partial.Commit();
  }
  outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  outcome.exitStatus = result.exitStatus;
  if (result.Succeeded() && result.errorText.empty()) {
    outcome.outcome = "converted";
    return outcome;
  }
  // Tested after success, so a job that finished despite the stop still counts as converted. A
  // stopped one is marked for retry without looking at the converter's error.
  if (stop.Thrown()) {
    outcome.outcome = "stopped";
    outcome.retry = true;
    outcome.reason = "stopped by a signal before the end";
    return outcome;
  }
  outcome.outcome = "failed";
  outcome.retry = convert::WorthRetrying(result, job.source, job.output);
  outcome.reason = convert::FailureReason(result.errorText);
  // As the window says it when the converter gave no reason of its own.
  if (outcome.reason.empty()) {
    outcome.reason = app::FillIn(app::TextOr("row_failed_status", "转换器退出状态 %1"), {std::to_string(result.exitStatus)});
  }
  return outcome;
}

// outcome needs no escaping, being one of three fixed words; the texts from the job and the reason
// go through JsonString.
std::string ResultLine(const convert::JobLine& job, const JobResult& result) {
  return "{\"v\":" + std::to_string(convert::kJobLineVersion) + ",\"id\":" + convert::JsonString(job.id) +
         ",\"source\":" + convert::JsonString(job.source) + ",\"output\":" + convert::JsonString(job.output) +
         ",\"outcome\":\"" + result.outcome + "\",\"seconds\":" + convert::JsonSeconds(result.seconds) +
         ",\"exit\":" + std::to_string(result.exitStatus) + ",\"retry\":" + (result.retry ? "true" : "false") +
         ",\"reason\":" + convert::JsonString(result.reason) + "}\n";
}

}  // namespace

bool ReadJobLines(const std::vector<std::string>& files, const convert::PathMap& pathMap,
                  std::vector<convert::JobLine>& jobs, std::string& error) {
  // Without files standard input is read, as it is for "-", which can stand among file names and
  // is read in its turn.
  if (files.empty()) return ReadStream(std::cin, "standard input", pathMap, jobs, error);
  for (const std::string& file : files) {
    if (file == "-") {
      if (!ReadStream(std::cin, "standard input", pathMap, jobs, error)) return false;
      continue;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = "cannot read " + file;
      return false;
    }
    if (!ReadStream(in, file, pathMap, jobs, error)) return false;
  }
  return true;
}

int RunJobs(const std::vector<convert::JobLine>& jobs, convert::StopSwitch& stop, std::FILE* out) {
  // As a batch does: hidden outputs of runs killed outright are removed nowhere else.
  std::set<std::pair<std::string, std::string>> foldersAndExtensions;
  for (const convert::JobLine& job : jobs) {
    const size_t slash = job.output.rfind('/');
    // Without a slash, npos + 1 wraps to 0 and the folder is empty, which skips the cleaning
    // below. "/out/a.b/clip.MP4" gives "/out/a.b/" and "MP4"; for "/out/a.b/clip" the last dot
    // lies before the slash, so the extension is empty.
    const std::string folder = job.output.substr(0, slash + 1);
    const size_t dot = job.output.rfind('.');
    const std::string extension = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                      ? std::string()
                                      : job.output.substr(dot + 1);
    // insert tells whether the pair is new, so a folder is cleaned once per extension however many
    // jobs write there.
    if (!folder.empty() && foldersAndExtensions.insert({folder, extension}).second) {
      convert::PartialOutput::RemoveStaleLeftovers(folder, extension);
    }
  }
  int converted = 0;
  bool onlyRetryable = true;
  for (const convert::JobLine& job : jobs) {
    // Jobs not begun after a stop count as worth retrying: nothing is wrong with them.
    if (stop.Thrown()) break;
    const JobResult result = RunOne(job, stop);
    std::fputs(ResultLine(job, result).c_str(), out);
    // Flushed after each job, so that a reader gets a result when its job ends and earlier results
    // are not left in the buffer if the program is killed.
    std::fflush(out);
    if (result.outcome == "converted") ++converted;
    else onlyRetryable = onlyRetryable && result.retry;
  }
  // After a stop the jobs not begun keep converted below the total. With three jobs, one converted
  // and then a stop, the answer is kRetryLater; one failure with retry false makes it kSomeFailed.
  if (converted == static_cast<int>(jobs.size())) return kAllConverted;
  return onlyRetryable ? kRetryLater : kSomeFailed;
}

int RunJobCommand(const std::vector<std::string>& files, const convert::PathMap& pathMap, convert::StopSwitch& stop,
                  std::FILE* out) {
  std::vector<convert::JobLine> jobs;
  std::string error;
  if (!ReadJobLines(files, pathMap, jobs, error)) {
    std::fprintf(stderr, "tovanix-cli: %s\n", error.c_str());
    return kRefused;
  }
  // Refused here because RunJobs would find 0 of 0 jobs converted and report success.
  if (jobs.empty()) {
    std::fprintf(stderr, "tovanix-cli: no job line to run\n");
    return kRefused;
  }
  return RunJobs(jobs, stop, out);
}

}  // namespace cli
