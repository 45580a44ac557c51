#include "app/APPCONFIG.h"

#include <algorithm>
#include <thread>

#include "app/CAppMainApp.h"
#include "app/PathHelpers.h"
#include "app/ProductIdentity.h"
#include "app/ProgramLayout.h"

namespace app {
namespace {
std::unique_ptr<APPCONFIG> g_settings;

// A negative count means nothing, so the default holds; more converters than four per
// core only slow each other down (and 200,000 of them stall the machine). 0 stays: it
// converts nothing.
int BoundedWorkerCount(int stored) {
  constexpr int kDefaultWorkers = 3;
  if (stored < 0) return kDefaultWorkers;
  return std::min(stored, MostConversionsAtATime());
}

}  // namespace

int MostConversionsAtATime() { return 4 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

void APPCONFIG::LoadMoreSettings() {
  maxthread.Load(store_);
  addfolder.Load(store_);
  priority.Load(store_);
  skipexisting.Load(store_);
  keepfolders.Load(store_);
  afterbatch.Load(store_);
  maxthread.intValue = BoundedWorkerCount(maxthread.intValue);
  GetCatTabIndex(true);
  GetCatLeftIndex(true);
  GetCatRightIndex(true);
  std::lock_guard<std::mutex> guard(lock);
  dataDirectory = UserFilesDirectory() + "data/";
}

int APPCONFIG::CategoryValue(CConfigItem& item, bool reload) {
  if (reload) item.Load(store_);
  if (item.intValue < 0) {
    item.SetIntAndSave(store_, 0);
    return 0;
  }
  return item.intValue;
}

void APPCONFIG::SetCategoryValue(CConfigItem& item, int value) {
  item.SetIntAndSave(store_, value < 0 ? 0 : value);
}

APPCONFIG& Settings() {
  if (!g_settings) {
    const CAppMainApp* app = CurrentApp();
    const std::string name = app ? app->ApplicationName() : Identity().productName;
    g_settings = std::make_unique<APPCONFIG>(kRegistryRoot, name);
  }
  return *g_settings;
}

void DestroySettings() { g_settings.reset(); }

}  // namespace app
