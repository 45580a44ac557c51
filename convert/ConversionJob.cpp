/*
 * Keeps what is known of one source file from its listing to the end of its conversion. Path,
 * name, size, type and identity come from the constructor; lock_ guards the probe results, the run
 * results and the remembered start, while the state is an atomic beside them. A run goes through
 * BeginConversion and SetOutcome, or straight to SetAlreadyConverted, and Requeue sets a finished
 * job back to waiting.
 */
#include "convert/ConversionJob.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "app/PathHelpers.h"
#include "convert/MediaProbe.h"

namespace convert {

FileIdentity IdentityOfFile(const std::string& path) {
  struct stat info;
  // stat follows symbolic links, so a link and its target get the same identity.
  if (stat(path.c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino, true};
}

std::string SourceTypeOf(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return {};
  // The last dot decides: "a.tar.gz" gives "GZ", and a name ending in a dot gives an empty type.
  std::string type = fileName.substr(dot + 1);
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return type;
}

// Members are initialised in the order the class declares them, so path must be declared before
// name, and name before sourceType.
ConversionJob::ConversionJob(std::string sourcePath, uint64_t byteCount, FileIdentity fileIdentity)
    : path(std::move(sourcePath)),
      name(app::FileNamePart(path)),
      size(byteCount),
      sourceType(SourceTypeOf(name)),
      identity(fileIdentity) {}

ConversionJob::~ConversionJob() {
  if (previewPath_.empty()) return;
  unlink(previewPath_.c_str());
  const std::string reservation = PreviewReservationPath(previewPath_);
  if (!reservation.empty()) unlink(reservation.c_str());
}

void ConversionJob::SetProbeResults(const std::string& duration, const std::string& resolution,
                                    const std::string& previewPath, const std::string& problem) {
  std::lock_guard<std::mutex> guard(lock_);
  // Set under the same lock as the results, so a caller that sees Probed() true can read
  // Resolution() next and get what the probe found.
  probed_ = true;
  duration_ = duration;
  resolution_ = resolution;
  previewPath_ = previewPath;
  probeProblem_ = problem;
}

std::string ConversionJob::ProbeProblem() const {
  std::lock_guard<std::mutex> guard(lock_);
  return probeProblem_;
}

bool ConversionJob::Probed() const {
  std::lock_guard<std::mutex> guard(lock_);
  return probed_;
}

std::string ConversionJob::Duration() const {
  std::lock_guard<std::mutex> guard(lock_);
  return duration_;
}

std::string ConversionJob::Resolution() const {
  std::lock_guard<std::mutex> guard(lock_);
  return resolution_;
}

std::string ConversionJob::PreviewPath() const {
  std::lock_guard<std::mutex> guard(lock_);
  return previewPath_;
}

void ConversionJob::BeginConversion(const std::string& outputPath) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    exitStatus_ = 0;
    outputPath_ = outputPath;
    errorText_.clear();
    alreadyConverted_ = false;
  }
  // The state changes last, so the new output path is in place and the old error gone before the
  // job shows as converting.
  SetState(kJobConverting);
}

void ConversionJob::SetOutcome(JobState state, int exitStatus, const std::string& outputPath,
                               const std::string& errorText) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    exitStatus_ = exitStatus;
    // Kept for a stopped job too: the scheduler claims an unused name for a job whose path is not
    // empty.
    outputPath_ = outputPath;
    errorText_ = errorText;
    alreadyConverted_ = false;
  }
  SetState(state);
}

void ConversionJob::SetAlreadyConverted(const std::string& outputPath) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    exitStatus_ = 0;
    outputPath_ = outputPath;
    errorText_.clear();
    alreadyConverted_ = true;
  }
  SetState(kJobConverted);
}

bool ConversionJob::AlreadyConverted() const {
  std::lock_guard<std::mutex> guard(lock_);
  return alreadyConverted_;
}

void ConversionJob::SetImportRoot(const std::string& folder) {
  std::lock_guard<std::mutex> guard(lock_);
  importRoot_ = folder;
}

std::string ConversionJob::ImportRoot() const {
  std::lock_guard<std::mutex> guard(lock_);
  return importRoot_;
}

int ConversionJob::ExitStatus() const {
  std::lock_guard<std::mutex> guard(lock_);
  return exitStatus_;
}

std::string ConversionJob::OutputPath() const {
  std::lock_guard<std::mutex> guard(lock_);
  return outputPath_;
}

std::string ConversionJob::ErrorText() const {
  std::lock_guard<std::mutex> guard(lock_);
  return errorText_;
}

std::optional<JobStart> ConversionJob::StartedWith() const {
  std::lock_guard<std::mutex> guard(lock_);
  return startedWith_;
}

void ConversionJob::SetStartedWith(const JobStart& start) {
  std::lock_guard<std::mutex> guard(lock_);
  startedWith_ = start;
}

bool ConversionJob::Requeue(bool keepTarget) {
  int expected = kJobFailed;
  if (!state_.compare_exchange_strong(expected, kJobWaiting)) {
    // The failed exchange wrote the actual state into expected, so it is set anew. A waiting or
    // converting job matches neither try and stays untouched.
    expected = kJobConverted;
    if (!state_.compare_exchange_strong(expected, kJobWaiting)) return false;
  }
  std::lock_guard<std::mutex> guard(lock_);
  // With the start forgotten, the job takes the next batch's target and folder.
  if (!keepTarget) startedWith_.reset();
  exitStatus_ = 0;
  errorText_.clear();
  return true;
}

}  // namespace convert
