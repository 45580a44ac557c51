#include "tools/tovanix-cli/CommandPrinter.h"

#include <filesystem>
#include <mutex>

#include "app/APPCONFIG.h"
#include "convert/CommandBuilder.h"
#include "convert/ConversionJob.h"
#include "convert/JobList.h"
#include "convert/OutputNames.h"
#include "convert/ScriptParameters.h"
#include "script/ScriptHost.h"

namespace cli {
namespace {

void LoadActiveScript() {
  app::APPCONFIG& settings = app::Settings();
  std::lock_guard<std::mutex> guard(settings.lock);
  if (!settings.scripts.empty()) {
    script::ScriptHost::LoadScript(settings.dataDirectory + settings.scripts.front().name + ".txt");
  }
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\t') {
      json += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

size_t PrintCommands(convert::JobList& jobs, const convert::BatchRequest& request, FILE* out) {
  LoadActiveScript();
  if (!request.outputFolder.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(request.outputFolder, ignored);
  }
  const convert::EncParamInfo& selection = request.selection;
  convert::OutputNames names(jobs);
  size_t printed = 0;
  for (size_t index = 0;; ++index) {
    const std::shared_ptr<convert::ConversionJob> job = jobs.JobAt(index);
    if (!job) break;
    const std::string output = names.Claim(request.outputFolder, job->path, selection.categoryTitle);
    const convert::ScriptParameters parameters =
        convert::AskScript(job->sourceType, selection.categoryTitle, selection.resolution);
    // As in a batch, a failing script leaves the built-in arguments; it is said once per job.
    if (parameters.failed) std::fprintf(stderr, "tovanix-cli: %s\n", parameters.errorText.c_str());
    const std::string arguments = parameters.failed ? std::string() : parameters.arguments;
    const convert::ConverterCommand command = convert::BuildConversionCommand(
        job->path, arguments, selection, convert::SourceResolutionForCommand(*job, arguments, selection), output);

    std::string line = "{\"source\":" + JsonString(job->path) + ",\"output\":" + JsonString(output) + ",\"argv\":[";
    for (size_t i = 0; i < command.arguments.size(); ++i) {
      if (i > 0) line += ',';
      line += JsonString(command.arguments[i]);
    }
    line += "]}\n";
    std::fputs(line.c_str(), out);
    ++printed;
  }
  std::fflush(out);
  return printed;
}

}  // namespace cli
