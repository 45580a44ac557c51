#pragma once
// The converter's settings: the family's items plus the number of parallel conversions,
// the last picked target format, the data directory and the script catalogue list.
#include <memory>
#include <mutex>
#include <string>

#include "app/CAppConfig.h"
#include "app/ScriptEntry.h"

namespace app {

class APPCONFIG : public CAppConfig {
 public:
  using CAppConfig::CAppConfig;

  void LoadMoreSettings() override;

  // Category accessors: with reload the value is read from the store first; a negative
  // value becomes 0 and 0 is stored.
  int GetCatTabIndex(bool reload = false) { return CategoryValue(cattabindex, reload); }
  int GetCatLeftIndex(bool reload = false) { return CategoryValue(catleftindex, reload); }
  int GetCatRightIndex(bool reload = false) { return CategoryValue(catrightindex, reload); }
  // Writes a category value clamped below at 0.
  void SetCategoryValue(CConfigItem& item, int value);

  CConfigItem maxthread = CConfigItem::Integer("maxthread", 3);
  CConfigItem cattabindex = CConfigItem::Integer("cattabindex", 0);
  CConfigItem catleftindex = CConfigItem::Integer("catleftindex", 0);
  CConfigItem catrightindex = CConfigItem::Integer("catrightindex", 0);
  // The folder the add dialog last took files from; it opens there next time.
  CConfigItem addfolder = CConfigItem::Text("addfolder");
  // How the next batch runs. priority: "normal", "low" (the default, also when nothing
  // or something unknown is stored) or "idle", the converters' CPU and I/O priority;
  // skipexisting: 1 leaves a job whose whole output is already there; keepfolders: 1
  // keeps a dropped folder's tree below the output folder; afterbatch: "nothing" (the
  // default), "suspend" or "poweroff" once a batch has ended.
  CConfigItem priority = CConfigItem::Text("priority");
  CConfigItem skipexisting = CConfigItem::Integer("skipexisting", 0);
  CConfigItem keepfolders = CConfigItem::Integer("keepfolders", 0);
  CConfigItem afterbatch = CConfigItem::Text("afterbatch");

  // Guarded by lock: the script catalogue list (its first entry is the active script)
  // and the data directory (program directory + "data/" until a feed names another).
  std::mutex lock;
  std::string dataDirectory;
  ScriptList scripts;

 private:
  int CategoryValue(CConfigItem& item, bool reload);
};

// The most conversions worth running at once: four per core; more only slow each other.
int MostConversionsAtATime();

// Accessors: the first call creates the object (not yet loaded), later calls return it.
APPCONFIG& Settings();
void DestroySettings();

}  // namespace app
