#pragma once
// The window's kept queue: at start the jobs of the last run are listed again from the
// store (convert::QueueStore) and from then on every change of the list is kept. A store
// that could not be read, or that another running copy keeps, is said on the status line
// (and in the log); the window then starts with an empty list, or runs without keeping.
#include <memory>
#include <string>

#include "convert/QueueStore.h"

namespace convert {
class JobList;
}

namespace ui {

class JobRows;

class KeptQueue {
 public:
  KeptQueue(convert::JobList& jobs, JobRows& rows, const std::string& path = convert::QueueStore::DefaultPath());
  // Stops keeping: what is queued is written first.
  ~KeptQueue();
  KeptQueue(const KeptQueue&) = delete;
  KeptQueue& operator=(const KeptQueue&) = delete;

  bool Keeping() const { return store_ != nullptr; }
  convert::QueueStore* Store() const { return store_.get(); }

 private:
  convert::JobList& jobs_;
  std::unique_ptr<convert::QueueStore> store_;
};

}  // namespace ui
