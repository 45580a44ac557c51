/*
 * Copies a listed job into a plain record for the kept queue and builds a job from such a record
 * again. The file identity is not in the record: RestoreJob looks it up anew from the path.
 */
#include "convert/KeptJob.h"

#include "convert/PartialOutput.h"

namespace convert {

KeptJob KeepJob(const ConversionJob& job) {
  KeptJob kept;
  kept.key = job.QueueKey();
  kept.path = job.path;
  kept.size = job.size;
  kept.state = job.State();
  kept.outputPath = job.OutputPath();
  kept.errorText = job.ErrorText();
  kept.exitStatus = job.ExitStatus();
  kept.startedWith = job.StartedWith();
  kept.importRoot = job.ImportRoot();
  return kept;
}

std::shared_ptr<ConversionJob> RestoreJob(const KeptJob& kept) {
  auto job = std::make_shared<ConversionJob>(kept.path, kept.size, IdentityOfFile(kept.path));
  job->SetQueueKey(kept.key);
  if (kept.startedWith) job->SetStartedWith(*kept.startedWith);
  // With the folder tree kept, its output still goes below the folder it came from.
  job->SetImportRoot(kept.importRoot);
  JobState state = kept.state;
  if (state == kJobConverting) {
    // An empty output path means none was claimed, so there is nothing to remove.
    if (!kept.outputPath.empty()) PartialOutput::RemoveLeftoversOf(kept.outputPath);
    state = kJobWaiting;
  }
  // Any state but converted or failed becomes waiting.
  if (state != kJobConverted && state != kJobFailed) state = kJobWaiting;
  job->SetOutcome(state, kept.exitStatus, kept.outputPath, kept.errorText);
  return job;
}

}  // namespace convert
