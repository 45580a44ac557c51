#pragma once
// The window's part for a console: probes each added job, and prints a line when a job
// starts, makes progress (with its remaining time and the batch's) and ends, and the
// batch's summary.
#include <cstdio>
#include <mutex>

#include "app/MessageTarget.h"
#include "convert/BatchScheduler.h"

namespace convert {
class JobList;
}

namespace cli {

class ConsoleTarget : public app::MessageTarget {
 public:
  ConsoleTarget(std::FILE* out, bool quiet) : out_(out), quiet_(quiet) {}

  // Set before the first import.
  void SetJobList(convert::JobList* jobs) { jobs_ = jobs; }

  intptr_t SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;
  bool PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;

  int Imported() const;
  convert::BatchSummary Summary() const;

 private:
  void Print(const std::string& line);

  std::FILE* out_;
  const bool quiet_;
  convert::JobList* jobs_ = nullptr;
  mutable std::mutex lock_;
  int imported_ = 0;
  double batchRemaining_ = -1;  // the batch's last estimate; negative: none yet
  convert::BatchSummary summary_;
};

}  // namespace cli
