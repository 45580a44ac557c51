#pragma once
// The converter writes a job's output under a hidden name beside the final one, and only
// a finished conversion takes the final name. A failed or stopped run then never leaves a
// broken file behind, nor destroys the good output of an earlier run with the same name.
// The hidden name keeps the extension, because the converter picks the format by it.
#include <string>

namespace convert {

class PartialOutput {
 public:
  explicit PartialOutput(std::string finalPath);
  // Removes the hidden file unless it was committed.
  ~PartialOutput();
  PartialOutput(const PartialOutput&) = delete;
  PartialOutput& operator=(const PartialOutput&) = delete;

  // Where the converter writes: ".<name>.part-<pid>-<n>-<check>.<extension>" in the final
  // folder. <check> is 8 hex digits computed from the rest of the name, so a name of this
  // shape that the program did not make (a user's own ".diary.part-2023-01.txt") is told
  // apart without keeping a list of what earlier runs wrote.
  const std::string& Path() const { return path_; }
  const std::string& FinalPath() const { return finalPath_; }

  // Renames the hidden file over the final name. On failure the reason is returned
  // (and the hidden file is removed later); empty on success.
  std::string Commit();

  // Removes hidden outputs in the folder (ending with "/") that a killed run of this
  // program left behind: files named exactly as Path() names them, with a check that
  // matches and the given extension (without its dot: "MP4"), unchanged for a day.
  // Younger ones may belong to a conversion still running in another process.
  static void RemoveStaleLeftovers(const std::string& folder, const std::string& extension);

  // Removes the hidden outputs made for this final path by processes that have ended: a
  // conversion the program was killed in the middle of. A live process's file is its own.
  static void RemoveLeftoversOf(const std::string& finalPath);

  // True for a file name this program makes for a hidden output with that extension.
  static bool IsOwnHiddenName(const std::string& name, const std::string& extension);

 private:
  std::string finalPath_;
  std::string path_;
  bool committed_ = false;
};

}  // namespace convert
