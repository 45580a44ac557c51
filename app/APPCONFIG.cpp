#include "app/APPCONFIG.h"

#include "app/CAppMainApp.h"
#include "app/PathHelpers.h"
#include "app/ProductIdentity.h"
#include "app/ProgramLayout.h"

namespace app {
namespace {
std::unique_ptr<APPCONFIG> g_settings;
}

void APPCONFIG::LoadMoreSettings() {
  maxthread.Load(store_);
  GetCatTabIndex(true);
  GetCatLeftIndex(true);
  GetCatRightIndex(true);
  std::lock_guard<std::mutex> guard(lock);
  dataDirectory = UserFilesDirectory() + "data/";
}

int APPCONFIG::CategoryValue(CConfigItem& item, bool reload) {
  if (reload) item.Load(store_);
  if (item.intValue < 0) {
    item.intValue = 0;
    item.Save(store_);
    return 0;
  }
  return item.intValue;
}

void APPCONFIG::SetCategoryValue(CConfigItem& item, int value) {
  item.intValue = value < 0 ? 0 : value;
  item.Save(store_);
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
