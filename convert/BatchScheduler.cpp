#include "convert/BatchScheduler.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "app/APPCONFIG.h"
#include "app/Log.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/ProductIdentity.h"
#include "convert/CommandBuilder.h"
#include "convert/ConversionJob.h"
#include "convert/ConversionRun.h"
#include "convert/JobList.h"
#include "convert/MediaProbe.h"
#include "convert/OutputNames.h"
#include "convert/ScriptParameters.h"
#include "platform/CodePage.h"
#include "platform/ThreadServices.h"
#include "script/ScriptHost.h"

namespace convert {

struct BatchScheduler::Batch {
  explicit Batch(const JobList& jobs, const BatchRequest& r) : request(r), names(jobs) {}
  const BatchRequest request;
  std::atomic<int32_t> jobIndex{0};
  // Taking an index and naming its output happen together, so names follow list order
  // and a job keeps its name from one batch to the next.
  std::mutex takeLock;
  OutputNames names;
  std::atomic<int> converted{0};
  std::atomic<int> failed{0};
};

BatchRequest BatchRequest::FromSettings(const EncParamInfo& selection) {
  app::APPCONFIG& settings = app::Settings();
  BatchRequest request;
  request.selection = selection;
  request.outputFolder = settings.savepath.textValue;
  if (!request.outputFolder.empty() && request.outputFolder.back() != '/') request.outputFolder += '/';
  request.workerCount = settings.maxthread.intValue;
  return request;
}

std::string SummaryText(const BatchSummary& summary) {
  char buffer[256];
  if (summary.failed == 0) {
    static const std::string format = platform::Utf8ToAnsi("全部转换完成，用时：%.0lf s");
    std::snprintf(buffer, sizeof buffer, format.c_str(), summary.Seconds());
  } else {
    static const std::string format = platform::Utf8ToAnsi("转换结束：%d 个成功，%d 个失败，用时：%.0lf s");
    std::snprintf(buffer, sizeof buffer, format.c_str(), summary.converted, summary.failed, summary.Seconds());
  }
  return buffer;
}

BatchScheduler::BatchScheduler(JobList& jobs) : jobs_(jobs) {}

BatchScheduler::~BatchScheduler() { Wait(); }

bool BatchScheduler::StartBatch(const BatchRequest& request) {
  std::lock_guard<std::mutex> guard(threadLock_);
  if (running_.exchange(true)) return false;
  if (thread_.joinable()) thread_.join();
  try {
    thread_ = std::thread([this, request] {
      platform::InitializeThreadServices();
      RunBatch(request);
      platform::UninitializeThreadServices();
      running_.store(false);
    });
  } catch (const std::system_error&) {
    running_.store(false);
    return false;
  }
  return true;
}

void BatchScheduler::Wait() {
  std::lock_guard<std::mutex> guard(threadLock_);
  if (thread_.joinable()) thread_.join();
}

BatchSummary BatchScheduler::RunBatch(const BatchRequest& request) {
  app::MessageTarget& target = jobs_.Target();
  BatchSummary summary;
  summary.startTime = static_cast<int64_t>(std::time(nullptr));

  const std::string waitText = platform::Utf8ToAnsi("正在转换，请稍等……");
  target.SendMessage(app::kMsgStatusText, 1, reinterpret_cast<intptr_t>(waitText.c_str()));
  target.SendMessage(app::kMsgConvertBegin, -1, 0);

  {
    app::APPCONFIG& settings = app::Settings();
    std::lock_guard<std::mutex> guard(settings.lock);
    if (!settings.scripts.empty()) {
      script::ScriptHost::LoadScript(settings.dataDirectory + settings.scripts.front().name + ".txt");
    }
  }

  // A missing output folder would fail every job; a user expects it to be made.
  if (!request.outputFolder.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(request.outputFolder, ignored);
  }

  Batch batch(jobs_, request);
  std::vector<std::thread> workers;
  for (int i = 0; i < request.workerCount; ++i) {
    try {
      workers.emplace_back([this, &batch] { Work(batch); });
    } catch (const std::system_error&) {
      // Keep the workers that could be started.
    }
  }
  for (std::thread& worker : workers) worker.join();

  summary.converted = batch.converted.load();
  summary.failed = batch.failed.load();
  summary.endTime = static_cast<int64_t>(std::time(nullptr));
  target.SendMessage(app::kMsgConvertEnd, -1, reinterpret_cast<intptr_t>(&summary));
  return summary;
}

void BatchScheduler::Work(Batch& batch) {
  platform::InitializeThreadServices();
  for (;;) {
    std::shared_ptr<ConversionJob> job;
    std::string outputPath;
    {
      std::lock_guard<std::mutex> guard(batch.takeLock);
      const int32_t index = batch.jobIndex.fetch_add(1);
      job = index >= 0 ? jobs_.JobAt(static_cast<size_t>(index)) : nullptr;
      if (!job) break;
      outputPath = batch.names.Claim(batch.request.outputFolder, job->path, batch.request.selection.categoryTitle);
    }
    ConvertJob(batch, *job, outputPath);
  }
  platform::UninitializeThreadServices();
}

void BatchScheduler::ConvertJob(Batch& batch, ConversionJob& job, const std::string& outputPath) {
  app::MessageTarget& target = jobs_.Target();
  const EncParamInfo& selection = batch.request.selection;
  job.BeginConversion(outputPath);
  target.SendMessage(app::kMsgConvertBegin, 0, reinterpret_cast<intptr_t>(&job));

  const ScriptParameters parameters = AskScript(job.sourceType, selection.categoryTitle, selection.resolution);
  std::string arguments;
  if (parameters.failed) {
    app::NotifyUser(parameters.errorText, app::kNotifyAll);
  } else {
    arguments = parameters.arguments;
    if (parameters.requiredVersion > app::Identity().versionCode) {
      app::NotifyUser(platform::Utf8ToAnsi("软件内核有升级，当前版本较老，请重新下载软件安装！"), app::kNotifyAll);
    }
  }

  const ConverterCommand command =
      BuildConversionCommand(job.path, arguments, selection, job.Resolution(), outputPath);
  app::WriteLog(command.text);

  const intptr_t jobParameter = reinterpret_cast<intptr_t>(&job);
  const ConversionResult result = RunConversion(command, DurationSeconds(job.Duration()), [&](int percent) {
    target.PostMessage(app::kMsgConvertProgress, percent, jobParameter);
  });

  const JobState outcome = result.Succeeded() ? kJobConverted : kJobFailed;
  (outcome == kJobConverted ? batch.converted : batch.failed).fetch_add(1);
  job.SetOutcome(outcome, result.exitStatus, outputPath, result.errorText);
  target.SendMessage(app::kMsgConvertEnd, 0, jobParameter);
}

}  // namespace convert
