#pragma once
// One listed file. The fixed facts are set at import; the probe results, the state and
// the outcome of the last conversion are written by worker threads, so they sit behind
// the job's own lock (the state is atomic).
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "convert/EncParamInfo.h"

namespace convert {

// The progress label's tag values.
enum JobState : int {
  kJobWaiting = 0,
  kJobConverting = 1,
  kJobConverted = 2,
  kJobFailed = 3,
};

// Device and inode of a file, so two spellings of one file compare equal.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool known = false;
  bool operator==(const FileIdentity& other) const {
    return known && other.known && device == other.device && inode == other.inode;
  }
};
FileIdentity IdentityOfFile(const std::string& path);

// What a job's conversion was first started with: a retried or continued job converts to
// these, not to whatever the window shows at the time.
struct JobStart {
  EncParamInfo target;
  std::string outputFolder;  // ends with "/"
};

class ConversionJob : public std::enable_shared_from_this<ConversionJob> {
 public:
  ConversionJob(std::string path, uint64_t size, FileIdentity identity = {});
  // Deletes the preview picture (and the file that reserved its name); never the source.
  ~ConversionJob();
  ConversionJob(const ConversionJob&) = delete;
  ConversionJob& operator=(const ConversionJob&) = delete;

  const std::string path;        // the job's identity
  const std::string name;        // file name without folder
  const uint64_t size;           // bytes at import
  const std::string sourceType;  // upper-case text after the name's last ".", or empty
  const FileIdentity identity;

  // problem: why the probe found no stream in the file; empty when it found one, or when
  // no probe could run at all (nothing is known then).
  void SetProbeResults(const std::string& duration, const std::string& resolution, const std::string& previewPath,
                       const std::string& problem = {});
  bool Probed() const;
  std::string ProbeProblem() const;
  std::string Duration() const;    // empty until probed
  std::string Resolution() const;
  std::string PreviewPath() const;

  JobState State() const { return static_cast<JobState>(state_.load()); }
  void SetState(JobState state) { state_.store(state); }

  // Set by the worker before it reports the start of the job: converting, to this output.
  void BeginConversion(const std::string& outputPath);
  // Set by the worker before it reports the end of the job.
  void SetOutcome(JobState state, int exitStatus, const std::string& outputPath, const std::string& errorText);
  int ExitStatus() const;
  std::string OutputPath() const;
  // The last lines the converter wrote to its error stream (or why it did not start).
  std::string ErrorText() const;

  // Seconds until the running conversion ends, as the batch reckons it; negative when
  // unknown. Written by the worker before it posts the job's progress.
  double RemainingSeconds() const { return remainingSeconds_.load(); }
  void SetRemainingSeconds(double seconds) { remainingSeconds_.store(seconds); }

  // Empty until a batch first takes the job (or after "convert again").
  std::optional<JobStart> StartedWith() const;
  void SetStartedWith(const JobStart& start);
  // A converted or failed job waits again. keepTarget: a retry, converting to what it was
  // started with; otherwise it takes the selection of the next batch. Its earlier output
  // stays: the next one is given a name no file has (OutputNames::ClaimUnused). False
  // when the job was not converted or failed.
  bool Requeue(bool keepTarget);

  // The job's place in the kept queue: unique in the list, rising in import order; 0 until
  // the job list has given it one.
  int64_t QueueKey() const { return queueKey_.load(); }
  void SetQueueKey(int64_t key) { queueKey_.store(key); }

  // The window's row of this job; touched only on the interface thread.
  void* rowData = nullptr;

  // The folder the user dropped or added that this file was found in (no "/" at its end);
  // empty for a file given on its own. With the folder tree kept, the output goes to the
  // same place below the output folder as the file lies below the folder's parent.
  void SetImportRoot(const std::string& folder);
  std::string ImportRoot() const;
  // Its whole output was already there, so the batch converted nothing (state converted).
  void SetAlreadyConverted(const std::string& outputPath);
  bool AlreadyConverted() const;

 private:
  mutable std::mutex lock_;
  bool probed_ = false;
  std::string duration_;
  std::string resolution_;
  std::string previewPath_;
  std::string probeProblem_;
  int exitStatus_ = 0;
  std::string outputPath_;
  std::string errorText_;
  std::optional<JobStart> startedWith_;
  std::atomic<int> state_{kJobWaiting};
  std::atomic<double> remainingSeconds_{-1};
  std::string importRoot_;
  bool alreadyConverted_ = false;
  std::atomic<int64_t> queueKey_{0};
};

// Text after the name's last ".", upper case; empty without a ".".
std::string SourceTypeOf(const std::string& fileName);

}  // namespace convert
