#pragma once
// Told of every change to the job list and its jobs' states, so the queue can be kept on
// disk. Additions, removals and clears are reported under the job-list lock, in the order
// they happened; an observer must only note the change and return, never wait on a disk
// or take the job-list lock.
#include <cstdint>

namespace convert {

class ConversionJob;

class JobListObserver {
 public:
  virtual ~JobListObserver() = default;
  virtual void JobAdded(const ConversionJob& job) = 0;
  // Its state, outcome or target changed.
  virtual void JobChanged(const ConversionJob& job) = 0;
  virtual void JobRemoved(int64_t queueKey) = 0;
  virtual void ListCleared() = 0;
};

}  // namespace convert
