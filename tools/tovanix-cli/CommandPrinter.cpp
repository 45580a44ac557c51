/*
 * Walks the job list once and writes for each job the command that would convert it, without
 * running that command. A job gets its output name, then the script's arguments, the command built
 * from both and a probed duration; these fill one JobLine, which the path map rewrites just before
 * printing. The active script has to be loaded before the first job asks it for arguments.
 */
#include "tools/tovanix-cli/CommandPrinter.h"

#include <filesystem>
#include <mutex>

#include "app/APPCONFIG.h"
#include "convert/CommandBuilder.h"
#include "convert/ConversionJob.h"
#include "convert/JobLine.h"
#include "convert/JobList.h"
#include "convert/KeptFolderTree.h"
#include "convert/MediaProbe.h"
#include "convert/OutputNames.h"
#include "convert/PathMap.h"
#include "convert/ScriptParameters.h"
#include "script/ScriptHost.h"

namespace cli {
namespace {

// The first script of the settings is the active one; with none listed nothing is loaded. The lock
// is held through the load, as the path is put together from the settings.
void LoadActiveScript() {
  app::APPCONFIG& settings = app::Settings();
  std::lock_guard<std::mutex> guard(settings.lock);
  if (!settings.scripts.empty()) {
    script::ScriptHost::LoadScript(settings.dataDirectory + settings.scripts.front().name + ".txt");
  }
}

// The duration the probe reads from the file, when it reads one ("Duration: N/A" and a
// file it cannot open give none).
std::optional<double> ProbedDuration(const std::string& path) {
  const std::string report = convert::ProbeMedia(path);
  // 10 is the length of "Duration: " and 11 that of a time such as "00:01:02.50", which is 62.5
  // seconds; a negative answer counts as no duration.
  const size_t at = report.find("Duration: ");
  if (at == std::string::npos) return std::nullopt;
  const double seconds = convert::DurationSeconds(report.substr(at + 10, 11));
  if (seconds < 0) return std::nullopt;
  return seconds;
}

}  // namespace

size_t PrintCommands(convert::JobList& jobs, const convert::BatchRequest& request, const convert::PathMap& pathMap,
                     FILE* out) {
  LoadActiveScript();
  if (!request.outputFolder.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(request.outputFolder, ignored);
  }
  const convert::EncParamInfo& selection = request.selection;
  // Kept for the whole loop, so that names claimed for earlier jobs are known when a later source
  // has the same name.
  convert::OutputNames names(jobs);
  size_t printed = 0;
  for (size_t index = 0;; ++index) {
    const std::shared_ptr<convert::ConversionJob> job = jobs.JobAt(index);
    if (!job) break;
    const std::string folder =
        request.keepFolders && !request.outputFolder.empty() ? convert::KeptTreeFolder(request.outputFolder, *job)
                                                             : request.outputFolder;
    const std::string output = names.Claim(folder, job->path, selection.categoryTitle);
    const convert::ScriptParameters parameters =
        convert::AskScript(job->sourceType, selection.categoryTitle, selection.resolution);
    // As in a batch, a failing script leaves the built-in arguments; it is said once per job.
    if (parameters.failed) std::fprintf(stderr, "tovanix-cli: %s\n", parameters.errorText.c_str());
    const std::string arguments = parameters.failed ? std::string() : parameters.arguments;
    const convert::ConverterCommand command = convert::BuildConversionCommand(
        job->path, arguments, selection, convert::SourceResolutionForCommand(*job, arguments, selection), output);

    convert::JobLine line;
    line.id = convert::JobId(job->path, output);
    line.source = job->path;
    line.output = output;
    line.duration = ProbedDuration(job->path);
    line.argv = command.arguments;
    pathMap.Apply(line);
    std::fputs((convert::FormatJobLine(line) + "\n").c_str(), out);
    ++printed;
  }
  std::fflush(out);
  return printed;
}

}  // namespace cli
