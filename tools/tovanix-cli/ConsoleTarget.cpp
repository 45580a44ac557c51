/*
 * Turns the messages of an import and a batch into lines of console output. SendMessage handles
 * starts and ends and keeps the values that Imported and Summary give out; PostMessage handles
 * progress and the batch's time estimate. lock_ guards these values and the output. Print takes it
 * by itself and std::mutex is not recursive, so Print must be called with the lock free.
 */
#include "tools/tovanix-cli/ConsoleTarget.h"

#include "app/Messages.h"
#include "convert/ConversionJob.h"
#include "convert/FailureReason.h"
#include "convert/JobList.h"
#include "convert/RemainingTime.h"
#include "tools/tovanix-cli/TerminalText.h"

namespace cli {

void ConsoleTarget::Print(const std::string& line) {
  std::lock_guard<std::mutex> guard(lock_);
  std::fprintf(out_, "%s\n", TerminalText(line).c_str());
  std::fflush(out_);
}

int ConsoleTarget::Imported() const {
  std::lock_guard<std::mutex> guard(lock_);
  return imported_;
}

convert::BatchSummary ConsoleTarget::Summary() const {
  std::lock_guard<std::mutex> guard(lock_);
  return summary_;
}

intptr_t ConsoleTarget::SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  // The cast holds just for messages that carry a job, which wParam 0 marks below. At the end of a
  // batch, with wParam -1, the same lParam points to a BatchSummary, so job must not be followed
  // before wParam is checked.
  const auto* job = reinterpret_cast<convert::ConversionJob*>(lParam);
  switch (message) {
    case app::kMsgImportEnd:
      if (jobs_) {
        std::lock_guard<std::mutex> guard(lock_);
        imported_ = jobs_->ImportCount();
      }
      break;
    case app::kMsgConvertBegin:
      if (wParam == -1) {
        std::lock_guard<std::mutex> guard(lock_);
        // Drops the estimate of an earlier batch, which would otherwise show in the progress lines
        // until a new one arrives.
        batchRemaining_ = -1;
      }
      if (wParam == 0 && job) Print("start  " + job->path + " -> " + job->OutputPath());
      break;
    case app::kMsgConvertEnd:
      if (wParam == 0 && job) {
        if (job->State() == convert::kJobConverted && job->AlreadyConverted()) {
          Print("done   " + job->OutputPath() + " (already converted)");
        } else if (job->State() == convert::kJobConverted) {
          Print("done   " + job->OutputPath());
        } else {
          // The same reason the window's row gives, on one line.
          std::string reason = convert::FailureReason(job->ErrorText());
          for (char& c : reason) {
            if (c == '\n') c = ' ';
          }
          Print("FAILED " + job->path + " (status " + std::to_string(job->ExitStatus()) + "): " + reason);
        }
      } else if (wParam == -1 && lParam) {
        const auto& summary = *reinterpret_cast<const convert::BatchSummary*>(lParam);
        {
          std::lock_guard<std::mutex> guard(lock_);
          // Copied, so that Summary can still give it out once the message is over; the block ends
          // before Print, which locks again.
          summary_ = summary;
        }
        Print(convert::SummaryText(summary));
      }
      break;
    default:
      // Status texts are the window's business. Jobs are not probed: nothing here shows a
      // preview, the converter reports the duration itself, and a conversion that needs the
      // source's size probes its own file when it starts.
      break;
  }
  return 0;
}

bool ConsoleTarget::PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == app::kMsgBatchEstimate) {
    std::lock_guard<std::mutex> guard(lock_);
    batchRemaining_ = static_cast<double>(wParam);
  }
  if (message == app::kMsgConvertProgress && !quiet_ && lParam) {
    const auto* job = reinterpret_cast<const convert::ConversionJob*>(lParam);
    // Progress is posted by the worker while it still holds the job.
    std::string line = "       " + job->name + " " + std::to_string(wParam) + "%";
    if (const std::string left = convert::ClockDuration(job->RemainingSeconds()); !left.empty() && wParam < 100)
      line += ", " + left + " left";
    double batchLeft;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Another message may change the estimate, so it is copied under the lock, which is free
      // again before Print.
      batchLeft = batchRemaining_;
    }
    if (batchLeft >= 0) line += " (batch " + convert::ClockDuration(batchLeft) + " left)";
    Print(line);
  }
  return true;
}

}  // namespace cli
