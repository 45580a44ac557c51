#pragma once
// One job as the kept queue stores it: enough to list it again after a restart with its
// state, its outcome and what it was started with.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "convert/ConversionJob.h"

namespace convert {

struct KeptJob {
  int64_t key = 0;  // the job's queue key: import order
  std::string path;
  uint64_t size = 0;
  JobState state = kJobWaiting;
  std::string outputPath;  // the last output claimed (converted: the output written)
  std::string errorText;   // a failed job's converter lines
  int exitStatus = 0;
  std::optional<JobStart> startedWith;
  std::string importRoot;  // the dropped folder it was found in; empty when added alone
};

KeptJob KeepJob(const ConversionJob& job);

// The job to list again. A job that was converting when the program ended waits again,
// and the hidden output its conversion left is removed; the others keep their state.
std::shared_ptr<ConversionJob> RestoreJob(const KeptJob& kept);

}  // namespace convert
