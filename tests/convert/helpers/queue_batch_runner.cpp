// Runs one batch as the window does, with the kept queue: imports the files into a job
// list that reports to the store, converts them with one worker and prints "begin NAME"
// once each job's start is on disk, so a test can kill it at a known point.
// Usage: queue_batch_runner STORE PROGRAM_FOLDER OUTPUT_FOLDER SCRIPT_FOLDER FILE...
// (SCRIPT_FOLDER holds test.txt, the script to use.)
#include <cstdio>
#include <string>
#include <vector>

#include "app/APPCONFIG.h"
#include "app/Messages.h"
#include "app/PathHelpers.h"
#include "convert/BatchScheduler.h"
#include "convert/ConversionJob.h"
#include "convert/JobList.h"
#include "convert/QueueStore.h"

namespace {

class PrintingTarget : public app::MessageTarget {
 public:
  convert::QueueStore* store = nullptr;
  intptr_t SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    if (message == app::kMsgConvertBegin && wParam == 0 && store) {
      store->Flush();
      std::printf("begin %s\n", reinterpret_cast<convert::ConversionJob*>(lParam)->name.c_str());
      std::fflush(stdout);
    }
    return 0;
  }
  bool PostMessage(uint32_t, intptr_t, intptr_t) override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return 2;
  app::SetProgramDirectoryForTesting(argv[2]);
  app::Settings().LoadSettings();
  {
    std::lock_guard<std::mutex> guard(app::Settings().lock);
    app::Settings().dataDirectory = argv[4];
    app::Settings().scripts = {app::ScriptEntry{"test", "", "1", "", "", ""}};
  }
  convert::QueueStore::Opened opened = convert::QueueStore::Open(argv[1]);
  if (!opened.store) return 3;
  PrintingTarget target;
  target.store = opened.store.get();
  convert::JobList jobs(target);
  jobs.SetObserver(opened.store.get());
  std::vector<std::string> files(argv + 5, argv + argc);
  for (const std::string& file : files) {
    jobs.AddJob(std::make_shared<convert::ConversionJob>(file, 1, convert::IdentityOfFile(file)));
  }
  convert::BatchRequest request;
  request.selection.categoryTitle = "MP4";
  request.outputFolder = argv[3];
  request.workerCount = 1;
  convert::BatchScheduler scheduler(jobs);
  scheduler.RunBatch(request);
  jobs.SetObserver(nullptr);
  return 0;
}
