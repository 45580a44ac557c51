// The per-user settings file, read through the store the program keeps its settings in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/SettingsStore.h"
#include "tests/fuzz/support/ScratchFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The store's file lies below the configuration home; point that at the scratch folder.
  setenv("XDG_CONFIG_HOME", fuzz::ScratchFolder::Path().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const platform::SettingsStore store("fuzz", "settings");
  fuzz::ScratchFolder::WriteFile("fuzz/settings.ini", data, size);
  (void)store.ReadInt("OutputFolder", 0);
  (void)store.ReadInt("ThreadCount", 1);
  (void)store.ReadText("OutputFolder");
  (void)store.ReadText("Language");
  return 0;
}
