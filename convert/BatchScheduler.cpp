#include "convert/BatchScheduler.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <unordered_set>
#include <vector>

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "app/Log.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/ProductIdentity.h"
#include "convert/BatchEstimate.h"
#include "convert/CommandBuilder.h"
#include "convert/ConversionJob.h"
#include "convert/ConversionRun.h"
#include "convert/JobList.h"
#include "convert/KeptFolderTree.h"
#include "convert/MediaProbe.h"
#include "convert/OutputNames.h"
#include "convert/PartialOutput.h"
#include "convert/ScriptParameters.h"
#include "convert/WholeOutput.h"
#include "platform/SleepInhibitor.h"
#include "platform/ThreadServices.h"
#include "script/ScriptHost.h"

namespace convert {

namespace {

// Jobs of one category title and resolution convert at one speed.
// How many converters the machine runs side by side at full speed: one a hardware
// thread. Each is given two encoder threads (" -threads 2 "), but they overlap little:
// on two cores a converter alone went 1.8 times as fast as one of three side by side,
// not three times as fast, so it keeps about one core busy. More converters than
// slots share the cores and each goes slower.
double MachineSlots() { return std::max(1.0, static_cast<double>(std::thread::hardware_concurrency())); }

std::string TargetKey(const EncParamInfo& target) { return target.categoryTitle + " " + target.resolution; }

// The list keeps a duration in whole seconds, cut ("00:00:04" for 4.52 s): half a second
// more is nearer on average, which counts in a batch of short clips.
double KnownDuration(const ConversionJob& job) {
  if (!job.ProbeProblem().empty()) return -1;
  const double seconds = DurationSeconds(job.Duration());
  return seconds > 0 && seconds == std::floor(seconds) ? seconds + 0.5 : seconds;
}

}  // namespace

struct BatchScheduler::Batch {
  explicit Batch(const JobList& jobs, const BatchRequest& r)
      : request(r), names(jobs), estimate(r.workerCount, MachineSlots()), targetKey(TargetKey(r.selection)) {}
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
  std::atomic<int> alreadyConverted{0};
  std::atomic<bool> cutShort{false};

  // The remaining time: the workers feed the estimate under its lock.
  std::mutex estimateLock;
  BatchEstimate estimate;
  const std::string targetKey;
  const std::chrono::steady_clock::time_point clockStart = std::chrono::steady_clock::now();
  double lastEstimatePost = -1;
  size_t jobsAnnounced = 0;  // list entries handed to the estimate so far
  double Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - clockStart).count();
  }
  // Hands the estimate the jobs listed since it last looked: the batch takes them too.
  void AnnounceNewJobs(const JobList& jobs) {
    for (std::shared_ptr<ConversionJob> job; (job = jobs.JobAt(jobsAnnounced)); ++jobsAnnounced) {
      if (job->State() != kJobWaiting) continue;
      // A retried or stopped job converts to what it was started with.
      const std::optional<JobStart> start = job->StartedWith();
      estimate.AddWaiting(job.get(), start ? TargetKey(start->target) : targetKey, KnownDuration(*job));
    }
  }
  // Folders of the kept tree whose killed runs' leftovers were cleared (under takeLock).
  std::set<std::string> clearedFolders;
};

BatchRequest BatchRequest::FromSettings(const EncParamInfo& selection) {
  app::APPCONFIG& settings = app::Settings();
  BatchRequest request;
  request.selection = selection;
  request.outputFolder = settings.savepath.textValue;
  if (!request.outputFolder.empty() && request.outputFolder.back() != '/') request.outputFolder += '/';
  request.workerCount = settings.maxthread.intValue;
  request.priority = platform::ProcessPriorityFromName(settings.priority.textValue);
  request.skipExisting = settings.skipexisting.intValue != 0;
  request.keepFolders = settings.keepfolders.intValue != 0;
  request.afterBatch = platform::PowerActionFromName(settings.afterbatch.textValue);
  return request;
}

std::string SummaryText(const BatchSummary& summary) {
  char seconds[64];
  std::snprintf(seconds, sizeof seconds, "%.0lf", summary.Seconds());
  const std::string converted = std::to_string(summary.converted);
  const std::string failed = std::to_string(summary.failed);
  std::string text;
  if (summary.cutShort || summary.stopped > 0) {
    text = app::FillIn(app::TextOr("core_batch_stopped", "转换已停止：%1 个成功，%2 个失败，%3 个已停止，用时：%4 s"),
                       {converted, failed, std::to_string(summary.stopped), seconds});
  } else if (summary.failed == 0) {
    text = app::FillIn(app::TextOr("core_batch_done", "全部转换完成，用时：%1 s"), {seconds});
  } else {
    text = app::FillIn(app::TextOr("core_batch_done_counts", "转换结束：%1 个成功，%2 个失败，用时：%3 s"),
                       {converted, failed, seconds});
  }
  if (summary.alreadyConverted > 0) {
    text += app::FillIn(app::TextOr("core_batch_already_converted", "，%1 个此前已转换"),
                        {std::to_string(summary.alreadyConverted)});
  }
  return text;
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
  {
    std::lock_guard<std::mutex> guard(batch.estimateLock);
    batch.AnnounceNewJobs(jobs_);
  }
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
  summary.alreadyConverted = batch.alreadyConverted.load();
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
      std::string folder = start.outputFolder;
      if (batch.request.keepFolders && !folder.empty()) {
        folder = KeptTreeFolder(folder, *job);
        if (folder != start.outputFolder && batch.clearedFolders.insert(folder).second) {
          PartialOutput::RemoveStaleLeftovers(folder, start.target.categoryTitle);
        }
      }
      outputPath = job->OutputPath().empty()
                       ? batch.names.Claim(folder, job->path, start.target.categoryTitle)
                       : batch.names.ClaimUnused(folder, job->path, start.target.categoryTitle);
    }
    if (start.outputFolder != batch.request.outputFolder) {
      std::error_code ignored;
      std::filesystem::create_directories(start.outputFolder, ignored);
    }
    ConvertJob(batch, *job, start, outputPath);
  }
  platform::UninitializeThreadServices();
}

bool BatchScheduler::LeaveWholeOutput(Batch& batch, ConversionJob& job, const JobStart& start,
                                      std::string& outputPath) {
  struct stat info;
  if (!batch.request.skipExisting || lstat(outputPath.c_str(), &info) != 0) return false;
  if (S_ISREG(info.st_mode) && IsWholeOutputOf(outputPath, job.path, &stop_)) return true;
  // Not the whole output (cut short, no media, shorter): kept, and the job writes beside it.
  const std::string folder = outputPath.substr(0, outputPath.rfind('/') + 1);
  outputPath = batch.names.ClaimUnused(folder, job.path, start.target.categoryTitle);
  return false;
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

void BatchScheduler::ConvertJob(Batch& batch, ConversionJob& job, const JobStart& start, const std::string& claimedPath) {
  app::MessageTarget& target = jobs_.Target();
  const EncParamInfo& selection = start.target;
  // Taken just before a stop: the job never started, so it simply stays waiting.
  if (stop_.Thrown()) {
    batch.cutShort.store(true);
    return;
  }
  job.SetStartedWith(start);
  std::string outputPath = claimedPath;
  if (LeaveWholeOutput(batch, job, start, outputPath)) {
    batch.alreadyConverted.fetch_add(1);
    job.SetAlreadyConverted(outputPath);
    jobs_.ReportChange(job);
    {
      // Nothing runs for it: it leaves the estimate without a measure.
      std::lock_guard<std::mutex> guard(batch.estimateLock);
      batch.estimate.Ended(&job, false, batch.Now());
      ReportEstimate(batch, true);
    }
    target.SendMessage(app::kMsgConvertEnd, 0, reinterpret_cast<intptr_t>(&job));
    return;
  }
  // The stop came while the earlier output was probed.
  if (stop_.Thrown()) {
    batch.cutShort.store(true);
    return;
  }
  job.BeginConversion(outputPath);
  jobs_.ReportChange(job);
  job.SetRemainingSeconds(-1);
  {
    std::lock_guard<std::mutex> guard(batch.estimateLock);
    batch.estimate.Started(&job, TargetKey(start.target), KnownDuration(job), batch.Now());
  }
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
    // Progress reaches the window from the position callback, with the remaining time
    // stored on the job first; the percentage callback adds only the final 100.
    result = RunConversion(
        command, DurationSeconds(job.Duration()),
        [&](int percent) {
          if (percent == 100) target.PostMessage(app::kMsgConvertProgress, percent, jobParameter);
        },
        250, &stop_,
        [&](const ConversionPosition& position) {
          {
            std::lock_guard<std::mutex> guard(batch.estimateLock);
            const double now = batch.Now();
            batch.estimate.Progressed(&job, position.seconds, position.duration, now);
            batch.estimate.Update(now);
            job.SetRemainingSeconds(batch.estimate.JobRemaining(&job));
            ReportEstimate(batch, false);
          }
          if (position.percent >= 0 && position.percent < 100)
            target.PostMessage(app::kMsgConvertProgress, position.percent, jobParameter);
        },
        batch.request.priority);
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
  job.SetRemainingSeconds(-1);
  {
    std::lock_guard<std::mutex> guard(batch.estimateLock);
    batch.estimate.Ended(&job, outcome == kJobConverted, batch.Now());
    ReportEstimate(batch, true);
  }
  job.SetOutcome(outcome, result.exitStatus, outputPath, outcome == kJobWaiting ? std::string() : result.errorText);
  jobs_.ReportChange(job);
  target.SendMessage(app::kMsgConvertEnd, 0, jobParameter);
}

void BatchScheduler::ReportEstimate(Batch& batch, bool always) {
  if (stop_.Thrown()) {
    // A stopped batch ends as soon as its converters are gone: nothing to count down.
    batch.estimate.Stopped();
    return;
  }
  const double now = batch.Now();
  if (!always && batch.lastEstimatePost >= 0 && now - batch.lastEstimatePost < 1.0) return;
  batch.AnnounceNewJobs(jobs_);
  batch.estimate.Update(now);
  batch.lastEstimatePost = now;
  const double remaining = batch.estimate.Remaining();
  jobs_.Target().PostMessage(app::kMsgBatchEstimate, remaining < 0 ? -1 : std::llround(remaining), 0);
}

}  // namespace convert
