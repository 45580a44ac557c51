/*
 * Builds the probe and preview commands, each as a quoted text for display and as separate
 * arguments for the start. The text shows the path as given, while the argument may carry the
 * "file:" prefix.
 */
#include "convert/ConverterCommand.h"

#include "app/ProgramLayout.h"

namespace convert {

std::string ConverterPath() { return app::ConverterProgram(); }

std::string ConverterFileArgument(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return "file:" + path;
}

ConverterCommand ProbeCommand(const std::string& mediaPath) {
  const std::string converter = ConverterPath();
  return {"\"" + converter + "\" -i \"" + mediaPath + "\"",
          {converter, "-i", ConverterFileArgument(mediaPath)}};
}

ConverterCommand PreviewCommand(const std::string& mediaPath, const std::string& jpegPath) {
  const std::string converter = ConverterPath();
  // With "-y" the converter overwrites a file already at jpegPath instead of asking.
  return {"\"" + converter + "\" -i \"" + mediaPath + "\" -ss 0 -y -f image2 \"" + jpegPath + "\"",
          {converter, "-i", ConverterFileArgument(mediaPath), "-ss", "0", "-y", "-f", "image2",
           ConverterFileArgument(jpegPath)}};
}

}  // namespace convert
