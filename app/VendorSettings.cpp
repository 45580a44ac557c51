#include "app/VendorSettings.h"

#include <filesystem>

#include "app/KeyValueFile.h"
#include "app/PathHelpers.h"

namespace app {

std::string VendorSettingsPath() { return ProgramDirectory() + "data/vendor.ini"; }

VendorSettings LoadVendorSettings() {
  VendorSettings settings;
  settings.hostName = kDefaultVendorHost;
  settings.baseAddress = std::string("http://") + kDefaultVendorHost + "/";
  settings.scriptKey = kDefaultScriptKey;

  std::error_code ec;
  if (!std::filesystem::exists(VendorSettingsPath(), ec)) return settings;
  KeyValueFile file(VendorSettingsPath());
  if (std::string host = file.Value("host"); !host.empty()) settings.hostName = host;
  if (std::string base = file.Value("base"); !base.empty()) {
    if (base.back() != '/') base += '/';
    settings.baseAddress = base;
  } else if (settings.hostName != kDefaultVendorHost) {
    settings.baseAddress = "http://" + settings.hostName + "/";
  }
  if (std::string key = file.Value("script_key"); !key.empty()) settings.scriptKey = key;
  return settings;
}

}  // namespace app
