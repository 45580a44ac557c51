/*
 * Builds a job's converter command twice in step, as one line of text and as an argument vector.
 * The caller gets the source size from SourceResolutionForCommand, then hands it to
 * BuildConversionCommand with the same script arguments and selection. Both ask
 * NeedsSourceResolution, so the size is looked up just when the built-in arguments will use it.
 */
#include "convert/CommandBuilder.h"

#include "convert/ConversionJob.h"
#include "convert/MediaProbe.h"
#include "convert/ProfileCatalogue.h"
#include "platform/CommandLine.h"

namespace convert {

std::vector<std::string> SplitScriptArguments(const std::string& arguments) {
  // A placeholder program name, so the first real argument follows the argument rules.
  std::vector<std::string> split = platform::SplitCommandLine("program " + arguments);
  // Drops the placeholder: "-b:a 128k" splits into program, -b:a and 128k, and the last two
  // remain.
  if (!split.empty()) split.erase(split.begin());
  return split;
}

bool NeedsSourceResolution(const std::string& scriptArguments, const EncParamInfo& selection) {
  return scriptArguments.empty() && selection.tab == kVideoTab && !selection.resolution.empty();
}

std::string SourceResolutionForCommand(const ConversionJob& job, const std::string& scriptArguments,
                                       const EncParamInfo& selection, StopSwitch* stop) {
  if (!NeedsSourceResolution(scriptArguments, selection)) return {};
  // A finished probe is final even if it found no size: the empty string is returned and no second
  // probe runs.
  if (job.Probed()) return job.Resolution();
  return ParseVideoResolution(ProbeMedia(job.path, stop));
}

ConverterCommand BuildConversionCommand(const std::string& sourcePath, const std::string& scriptArguments,
                                        const EncParamInfo& selection, const std::string& sourceResolution,
                                        const std::string& outputPath) {
  ConverterCommand command;
  const std::string converter = ConverterPath();
  command.text = "\"" + converter + "\" -i \"" + sourcePath + "\" ";
  command.text += " -threads 2 ";
  // Paths enter the vector through ConverterFileArgument, but the text as they are, in quotes. An
  // option added to one must be added to the other.
  command.arguments = {converter, "-i", ConverterFileArgument(sourcePath), "-threads", "2"};

  if (!scriptArguments.empty()) {
    command.text += " " + scriptArguments + " ";
    for (std::string& argument : SplitScriptArguments(scriptArguments)) command.arguments.push_back(std::move(argument));
  } else if (NeedsSourceResolution(scriptArguments, selection)) {
    const std::string size = ScaleToWidth(sourceResolution, selection.resolution);
    command.text += " -s  " + size + " -b:v 1500k ";
    for (const std::string& argument : {std::string("-s"), size, std::string("-b:v"), std::string("1500k")}) {
      command.arguments.push_back(argument);
    }
  }

  command.text += " \"" + outputPath + "\" -y";
  command.arguments.push_back(ConverterFileArgument(outputPath));
  command.arguments.push_back("-y");
  return command;
}

}  // namespace convert
