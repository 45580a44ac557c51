#include "convert/BatchScheduler.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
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
#include "convert/PartialOutput.h"
#include "convert/ScriptParameters.h"
#include "platform/SleepInhibitor.h"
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
  // Jobs this batch has taken (under takeLock): a job set back to waiting while the batch
  // runs (a retry) is found by a last look over the list, but no job runs twice.
  std::unordered_set<const ConversionJob*> taken;
  std::atomic<int> converted{0};
  std::atomic<int> failed{0};
  std::atomic<int> stopped{0};
  std::atomic<bool> cutShort{false};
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
  char seconds[64];
  std::snprintf(seconds, sizeof seconds, "%.0lf", summary.Seconds());
  const std::string converted = std::to_string(summary.converted);
  const std::string failed = std::to_string(summary.failed);
  if (summary.cutShort || summary.stopped > 0) {
    return app::FillIn(app::TextOr("core_batch_stopped", "转换已停止：%1 个成功，%2 个失败，%3 个已停止，用时：%4 s"),
                       {converted, failed, std::to_string(summary.stopped), seconds});
  }
  if (summary.failed == 0) return app::FillIn(app::TextOr("core_batch_done", "全部转换完成，用时：%1 s"), {seconds});
  return app::FillIn(app::TextOr("core_batch_done_counts", "转换结束：%1 个成功，%2 个失败，用时：%3 s"),
                     {converted, failed, seconds});
}

BatchScheduler::BatchScheduler(JobList& jobs) : jobs_(jobs) {}

BatchScheduler::~BatchScheduler() { Wait(); }

bool BatchScheduler::StartBatch(const BatchRequest& request) {
  std::lock_guard<std::mutex> guard(threadLock_);
  if (running_.exchange(true)) return false;
  if (thread_.joinable()) thread_.join();
  // Reset here, not on the batch thread: a stop asked for right after the start counts.
  stop_.Reset();
  try {
    thread_ = std::thread([this, request] {
      platform::InitializeThreadServices();
      Run(request);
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

void BatchScheduler::Cancel() { stop_.Throw(); }

BatchSummary BatchScheduler::RunBatch(const BatchRequest& request) {
  stop_.Reset();
  return Run(request);
}

BatchSummary BatchScheduler::Run(const BatchRequest& request) {
  app::MessageTarget& target = jobs_.Target();
  BatchSummary summary;
  summary.startTime = static_cast<int64_t>(std::time(nullptr));

  const std::string waitText = app::TextOr("core_batch_wait", "正在转换，请稍等……");
  target.SendMessage(app::kMsgStatusText, 1, reinterpret_cast<intptr_t>(waitText.c_str()));
  target.SendMessage(app::kMsgConvertBegin, -1, 0);
  // The machine stays awake until Run returns: after the last job, or once a stop has
  // ended the running ones. Without logind the batch runs as before.
  const platform::SleepInhibitor noSleep(waitText);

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
    // Hidden outputs of runs that were killed (power loss, a crash) are removed nowhere
    // else; a batch writing into the folder is the moment to notice them.
    PartialOutput::RemoveStaleLeftovers(request.outputFolder, request.selection.categoryTitle);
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
  summary.stopped = batch.stopped.load();
  summary.cutShort = batch.cutShort.load();
  summary.endTime = static_cast<int64_t>(std::time(nullptr));
  target.SendMessage(app::kMsgConvertEnd, -1, reinterpret_cast<intptr_t>(&summary));
  return summary;
}

void BatchScheduler::Work(Batch& batch) {
  platform::InitializeThreadServices();
  for (;;) {
    std::shared_ptr<ConversionJob> job;
    std::string outputPath;
    JobStart start;
    {
      std::lock_guard<std::mutex> guard(batch.takeLock);
      if (stop_.Thrown()) {
        if (WaitingJobLeft(batch)) batch.cutShort.store(true);
        break;
      }
      job = TakeNextWaiting(batch);
      if (!job) break;
      // A job that ran before keeps what it was started with; a new one takes this batch's.
      start = job->StartedWith().value_or(JobStart{batch.request.selection, batch.request.outputFolder});
      outputPath = job->OutputPath().empty()
                       ? batch.names.Claim(start.outputFolder, job->path, start.target.categoryTitle)
                       : batch.names.ClaimUnused(start.outputFolder, job->path, start.target.categoryTitle);
    }
    if (start.outputFolder != batch.request.outputFolder) {
      std::error_code ignored;
      std::filesystem::create_directories(start.outputFolder, ignored);
    }
    ConvertJob(batch, *job, start, outputPath);
  }
  platform::UninitializeThreadServices();
}

std::shared_ptr<ConversionJob> BatchScheduler::TakeNextWaiting(Batch& batch) {
  for (;;) {
    const int32_t index = batch.jobIndex.fetch_add(1);
    std::shared_ptr<ConversionJob> job = index >= 0 ? jobs_.JobAt(static_cast<size_t>(index)) : nullptr;
    if (!job) break;
    // Converted jobs stay converted and failed ones wait for a retry: a Start converts
    // only what is left.
    if (job->State() != kJobWaiting || !batch.taken.insert(job.get()).second) continue;
    return job;
  }
  for (const auto& job : jobs_.Snapshot()) {
    if (job->State() == kJobWaiting && batch.taken.insert(job.get()).second) return job;
  }
  return nullptr;
}

bool BatchScheduler::WaitingJobLeft(const Batch& batch) const {
  for (const auto& job : jobs_.Snapshot()) {
    if (job->State() == kJobWaiting && !batch.taken.count(job.get())) return true;
  }
  return false;
}

void BatchScheduler::ConvertJob(Batch& batch, ConversionJob& job, const JobStart& start, const std::string& outputPath) {
  app::MessageTarget& target = jobs_.Target();
  const EncParamInfo& selection = start.target;
  // Taken just before a stop: the job never started, so it simply stays waiting.
  if (stop_.Thrown()) {
    batch.cutShort.store(true);
    return;
  }
  job.SetStartedWith(start);
  job.BeginConversion(outputPath);
  jobs_.ReportChange(job);
  target.SendMessage(app::kMsgConvertBegin, 0, reinterpret_cast<intptr_t>(&job));

  const ScriptParameters parameters = AskScript(job.sourceType, selection.categoryTitle, selection.resolution);
  std::string arguments;
  if (parameters.failed) {
    app::NotifyUser(parameters.errorText, app::kNotifyAll);
  } else {
    arguments = parameters.arguments;
    if (parameters.requiredVersion > app::Identity().versionCode) {
      app::NotifyUser(app::TextOr("core_outdated", "软件内核有升级，当前版本较老，请重新下载软件安装！"),
                      app::kNotifyAll);
    }
  }

  const intptr_t jobParameter = reinterpret_cast<intptr_t>(&job);
  ConversionResult result;
  JobState outcome = kJobFailed;
  {
    // The hidden output is gone when this block ends, before the window hears of the end.
    PartialOutput partial(outputPath);
    const ConverterCommand command = BuildConversionCommand(
        job.path, arguments, selection, SourceResolutionForCommand(job, arguments, selection, &stop_), partial.Path());
    app::WriteLog(command.text);
    result = RunConversion(
        command, DurationSeconds(job.Duration()),
        [&](int percent) { target.PostMessage(app::kMsgConvertProgress, percent, jobParameter); }, 250, &stop_);
    if (result.Succeeded()) {
      // A conversion that finished before a stop keeps its output.
      result.errorText = partial.Commit();
      if (result.errorText.empty()) outcome = kJobConverted;
    } else if (stop_.Thrown()) {
      // Stopped, not failed: the job waits for the next batch.
      outcome = kJobWaiting;
      batch.cutShort.store(true);
    }
  }
  (outcome == kJobConverted ? batch.converted : outcome == kJobFailed ? batch.failed : batch.stopped).fetch_add(1);
  job.SetOutcome(outcome, result.exitStatus, outputPath, outcome == kJobWaiting ? std::string() : result.errorText);
  jobs_.ReportChange(job);
  target.SendMessage(app::kMsgConvertEnd, 0, jobParameter);
}

}  // namespace convert
