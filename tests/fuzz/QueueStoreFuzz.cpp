// The kept queue file (queue.sqlite), as the window opens it at start: a file that is not
// a readable queue of ours is moved aside and a new one begun; a readable one gives rows.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "convert/QueueStore.h"
#include "tests/fuzz/support/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  // What the last input left: the new store, its journal, the files moved aside.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(fuzz::ScratchFolder::Path(), ignored)) {
    if (entry.path().filename().string().rfind("queue.sqlite", 0) == 0) fs::remove(entry.path(), ignored);
  }
  const std::string path = fuzz::ScratchFolder::WriteFile("queue.sqlite", data, size);
  convert::QueueStore::Opened opened = convert::QueueStore::Open(path);
  size_t bytes = 0;
  for (const convert::KeptJob& job : opened.kept) bytes += job.path.size() + job.outputPath.size() + job.errorText.size();
  (void)bytes;
  return 0;
}
