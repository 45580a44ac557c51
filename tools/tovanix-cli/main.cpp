// tovanix-cli: converts files and folders with the conversion engine of the window,
// printing a line per job instead of showing rows.
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/APPCONFIG.h"
#include "app/Application.h"
#include "convert/BatchScheduler.h"
#include "convert/ConverterCommand.h"
#include "convert/JobList.h"
#include "convert/PathMap.h"
#include "convert/ProbeServicePool.h"
#include "convert/StopSwitch.h"
#include "convert/ProfileCatalogue.h"
#include "script/ScriptCatalogue.h"
#include "tools/tovanix-cli/AfterBatchCountdown.h"
#include "tools/tovanix-cli/CliOptions.h"
#include "tools/tovanix-cli/CommandPrinter.h"
#include "tools/tovanix-cli/ConsoleTarget.h"
#include "tools/tovanix-cli/JobRunner.h"
#include "tools/tovanix-cli/SignalStop.h"
#include "tools/tovanix-cli/UpdateCheckConsole.h"

namespace {

std::string UpperCase(std::string text) {
  // The cast matters because toupper is undefined for negative char values, which bytes above 0x7F
  // can be. It works byte by byte, so multi-byte letters are not folded.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Makes a path absolute and ends it with a slash, because file names are appended to it directly.
// Run in /home/u, "out/../x" becomes "/home/u/x/". Symbolic links are not resolved.
std::string AsFolder(const std::string& path) {
  std::string folder = std::filesystem::absolute(path).lexically_normal().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

void ListTargets(const convert::CategoryList& categories, const convert::ProfileList& profiles) {
  const char* tabNames[] = {"Video formats", "Audio formats", "Devices"};
  for (int tab = 0; tab < 3; ++tab) {
    std::printf("%s\n", tabNames[tab]);
    for (const convert::DisplayCategory* category : convert::CategoriesOfTab(categories, tab)) {
      for (const convert::EncParamInfo* profile : convert::ProfilesOfCategory(profiles, category->id)) {
        // The profile is shared and const, so the category's title is put into a copy for display.
        convert::EncParamInfo shown = *profile;
        shown.categoryTitle = category->title;
        std::printf("  %6d  %s\n", profile->profileId, convert::DisplayText(shown).c_str());
      }
    }
  }
}

// The picked profile with its tab and category title, as the format chooser fills them.
bool FindTarget(const cli::CliOptions& options, const convert::CategoryList& categories,
                const convert::ProfileList& profiles, convert::EncParamInfo& selection) {
  for (const auto& profile : profiles) {
    const convert::DisplayCategory* category = convert::CategoryById(categories, profile->categoryId);
    // A profile whose category is not in the list cannot be picked, not even by its number.
    if (!category) continue;
    // A positive profile number decides alone, and format and name are then ignored. Otherwise the
    // category title must match regardless of case, and an empty profile name takes the first
    // profile of that category in list order.
    const bool match = options.profileId > 0
                           ? profile->profileId == options.profileId
                           : UpperCase(category->title) == UpperCase(options.format) &&
                                 (options.profileName.empty() || UpperCase(profile->name) == UpperCase(options.profileName));
    if (!match) continue;
    convert::CopyProfile(*profile, selection);
    selection.categoryTitle = category->title;
    selection.tab = convert::TabOfCategory(category->id);
    return true;
  }
  return false;
}

}  // namespace

// Exits with 2 when the options, a path map rule or the target are wrong, and with 1 when start-up
// fails, the converter cannot run, nothing was found or a file stayed unconverted. Version and
// help are answered before the core starts. Once StartCore has succeeded, each way out goes
// through StopCore.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  cli::CliOptions options;
  std::string error;
  if (!cli::ParseOptions(arguments, options, error)) {
    std::fprintf(stderr, "tovanix-cli: %s\nTry 'tovanix-cli --help'.\n", error.c_str());
    return 2;
  }
  if (options.version) {
    std::printf("%s\n", app::VersionLine().c_str());
    return 0;
  }
  if (options.help) {
    std::fputs(cli::HelpText().c_str(), stdout);
    return 0;
  }
  convert::PathMap pathMap;
  for (const std::string& rule : options.pathMaps) {
    if (!pathMap.Add(rule, error)) {
      std::fprintf(stderr, "tovanix-cli: %s\nTry 'tovanix-cli --help'.\n", error.c_str());
      return 2;
    }
  }
  if (options.runJob) {
    // Before start-up makes any thread, so none of them takes a stop signal.
    convert::StopSwitch stop;
    // Declared after the switch, so it is destroyed first and its thread is joined while the
    // switch it refers to still exists.
    const cli::SignalStop signals(stop);
    if (!app::StartCore(arguments)) return 1;
    const int status = cli::RunJobCommand(options.inputs, pathMap, stop, stdout);
    app::StopCore();
    return status;
  }
  // A stop signal ends the batch as the window's Stop does: running converters are killed
  // and their hidden outputs removed, then the program ends. Before start-up makes any
  // thread, so none of them takes the signal.
  std::atomic<bool> stopAsked{false};
  // Null except while a batch runs. Changes to it and to stopAsked are made under batchLock, so a
  // signal either comes first and no batch is started, or finds the scheduler here and cancels it.
  std::atomic<convert::BatchScheduler*> runningBatch{nullptr};
  std::mutex batchLock;
  // A signal during the countdown after the batch cancels what it would have asked.
  cli::AfterBatchCountdown countdown;
  // The other commands end on a signal as any program does.
  std::optional<cli::SignalStop> signals;
  if (!options.checkUpdate && !options.listTargets && !options.printCommands) {
    // The callback runs on the watcher's thread and uses the locals above by reference. Being
    // declared last of them, signals is destroyed first and joins that thread before they go.
    signals.emplace([&] {
      std::lock_guard<std::mutex> guard(batchLock);
      stopAsked.store(true);
      if (convert::BatchScheduler* scheduler = runningBatch.load()) scheduler->Cancel();
      countdown.Cancel();
    });
  }
  if (!app::StartCore(arguments)) return 1;
  if (options.checkUpdate) {
    const int status = cli::RunUpdateCheck(stdout);
    app::StopCore();
    return status;
  }

  convert::CategoryList categories;
  convert::ProfileList profiles;
  convert::LoadProfiles(categories, profiles);
  if (options.listTargets) {
    ListTargets(categories, profiles);
    app::StopCore();
    return 0;
  }

  convert::EncParamInfo selection;
  if (!FindTarget(options, categories, profiles, selection)) {
    std::fprintf(stderr, "tovanix-cli: no such target; 'tovanix-cli --list' shows them\n");
    app::StopCore();
    return 2;
  }
  // Checked once up front, so a missing converter gives one clear message instead of a failure per
  // job.
  if (access(convert::ConverterPath().c_str(), X_OK) != 0) {
    std::fprintf(stderr, "tovanix-cli: the converter %s is missing or cannot run\n", convert::ConverterPath().c_str());
    app::StopCore();
    return 1;
  }

  app::APPCONFIG& settings = app::Settings();
  if (!options.scriptFolder.empty()) {
    std::lock_guard<std::mutex> guard(settings.lock);
    settings.dataDirectory = AsFolder(options.scriptFolder);
  }
  script::ReadCatalogue();
  {
    std::lock_guard<std::mutex> guard(settings.lock);
    if (settings.scripts.empty()) {
      std::fprintf(stderr, "tovanix-cli: no script in %sscript.xml; the built-in arguments apply\n",
                   settings.dataDirectory.c_str());
    }
  }
  // The saved settings are the defaults, and an option replaces its field only when given. A
  // negative worker count means not given, so 0 is passed on as a choice. Skipping existing files
  // and keeping folders can be switched on here, but not off.
  convert::BatchRequest request = convert::BatchRequest::FromSettings(selection);
  if (!options.outputFolder.empty()) request.outputFolder = AsFolder(options.outputFolder);
  if (options.workers >= 0) request.workerCount = options.workers;
  if (options.skipExisting) request.skipExisting = true;
  if (options.keepFolders) request.keepFolders = true;
  if (!options.priority.empty()) request.priority = platform::ProcessPriorityFromName(options.priority);
  // The window's "afterbatch" setting is no order to a command line: only --after is.
  request.afterBatch = platform::PowerActionFromName(options.after);

  // Stays 1 when no file was found to convert.
  int status = 1;
  {
    // The block makes the target, the job list and the scheduler go before the probe services and
    // the core are shut down.
    cli::ConsoleTarget target(stdout, options.quiet || options.printCommands);
    convert::JobList jobs(target);
    target.SetJobList(&jobs);
    std::vector<std::string> inputs;
    for (const std::string& input : options.inputs) {
      inputs.push_back(std::filesystem::absolute(input).lexically_normal().string());
    }
    jobs.ImportPaths(inputs);
    // The count below means something only once the imports have finished.
    jobs.WaitForImports();
    if (jobs.Count() == 0) {
      std::fprintf(stderr, "tovanix-cli: no file found to convert\n");
    } else if (options.printCommands) {
      status = cli::PrintCommands(jobs, request, pathMap, stdout) > 0 ? 0 : 1;
    } else {
      std::printf("%zu file(s) to %s in %s\n", jobs.Count(), convert::DisplayText(selection).c_str(),
                  request.outputFolder.c_str());
      convert::BatchScheduler scheduler(jobs);
      // Attempt 0 is the first run, so 2 retries allow up to three batches.
      for (int attempt = 0;; ++attempt) {
        {
          std::lock_guard<std::mutex> guard(batchLock);
          if (!stopAsked.load() && scheduler.StartBatch(request)) runningBatch.store(&scheduler);
        }
        // Waits without batchLock. Holding it would block the signal callback until the batch had
        // ended, and nothing could cancel it.
        scheduler.Wait();
        {
          std::lock_guard<std::mutex> guard(batchLock);
          // Withdrawn under the lock, so a later signal cannot reach a scheduler that has finished
          // or gone out of scope.
          runningBatch.store(nullptr);
        }
        // After a stop, failed jobs are not queued again.
        if (attempt >= options.retries || stopAsked.load()) break;
        // A failed job waits again with what it was started with; the next batch takes
        // only those.
        size_t retried = 0;
        // Requeue is called for failed jobs only, and each one that accepts adds 1: with three
        // failed and one refusing, retried is 2. With 0 there is nothing left to run and the loop
        // ends.
        for (const auto& job : jobs.Snapshot()) retried += job->State() == convert::kJobFailed && job->Requeue(true);
        if (retried == 0) break;
        std::printf("retry  %zu failed file(s), attempt %d of %d\n", retried, attempt + 1, options.retries);
      }
      size_t converted = 0;
      for (size_t i = 0; i < jobs.Count(); ++i) converted += jobs.JobAt(i)->State() == convert::kJobConverted;
      // Counted over the whole list after the last attempt, so 9 converted of 10 gives 1, whether
      // the tenth failed or was stopped.
      status = converted == jobs.Count() ? 0 : 1;
      // A batch the user stopped is not one after which the machine should go down.
      if (!stopAsked.load() &&
          countdown.Run(request.afterBatch, platform::PowerActionCountdownSeconds(), stdout, stderr) != 0) {
        status = 1;
      }
    }
  }
  convert::ProbeServicePool::Shared().Shutdown();
  app::StopCore();
  return status;
}
