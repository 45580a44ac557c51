#pragma once
// One run of the converter: the command text as the log shows it, and the argument vector
// that is actually started. The converter never sees a shell, so a file name is always one
// argument, whatever characters it holds.
#include <string>
#include <vector>

namespace convert {

struct ConverterCommand {
  std::string text;
  std::vector<std::string> arguments;
};

// The program folder's "ffmpeg", or for an installed copy the one on PATH (app/ProgramLayout.h).
std::string ConverterPath();

// A file name as the converter must receive it: an absolute path as it is; anything else
// behind "file:", so a relative name such as "concat:a|b" or "-x" cannot name a protocol
// or an option.
std::string ConverterFileArgument(const std::string& path);

// The probe command: "\"<converter>\" -i \"<media>\"".
ConverterCommand ProbeCommand(const std::string& mediaPath);
// The preview command: "\"<converter>\" -i \"<media>\" -ss 0 -y -f image2 \"<jpeg>\"".
ConverterCommand PreviewCommand(const std::string& mediaPath, const std::string& jpegPath);

}  // namespace convert
