/*
 * Fills the settings with built-in defaults, then overlays the non-empty values of the vendor
 * file. The host is read before the address, because the address may be derived from it.
 */
#include "app/VendorSettings.h"

#include <filesystem>
#include <stdexcept>

#include "app/KeyValueFile.h"
#include "app/ProgramLayout.h"

namespace app {
namespace {

// A limit of zero or less, or no number, would leave no limit at all: the default holds.
int PositiveNumber(const std::string& text, int fallback) {
  try {
    size_t used = 0;
    const long value = std::stol(text, &used);
    // stol stops at the first character that is no digit, so "5s" uses one of two characters and
    // is refused. Text without a number, or too large for a long, throws and also ends at the
    // fallback.
    if (used == text.size() && value > 0 && value <= 1000000) return static_cast<int>(value);
  } catch (const std::exception&) {
  }
  return fallback;
}

}  // namespace

std::string VendorSettingsPath() { return ShippedFilesDirectory() + "data/vendor.ini"; }

VendorSettings LoadVendorSettings() {
  VendorSettings settings;
  settings.hostName = kDefaultVendorHost;
  settings.baseAddress = std::string("http://") + kDefaultVendorHost + "/";
  settings.scriptKey = kDefaultScriptKey;

  std::error_code ec;
  // With an error code a failed query does not throw; it counts as no file.
  if (!std::filesystem::exists(VendorSettingsPath(), ec)) return settings;
  KeyValueFile file(VendorSettingsPath());
  if (std::string host = file.Value("host"); !host.empty()) settings.hostName = host;
  if (std::string base = file.Value("base"); !base.empty()) {
    if (base.back() != '/') base += '/';
    settings.baseAddress = base;
  } else if (settings.hostName != kDefaultVendorHost) {
    // Without this, a file that names only a new host would keep the default host's address.
    settings.baseAddress = "http://" + settings.hostName + "/";
  }
  if (std::string key = file.Value("script_key"); !key.empty()) settings.scriptKey = key;
  settings.scriptSeconds = PositiveNumber(file.Value("script_seconds"), settings.scriptSeconds);
  settings.scriptMemoryMiB = PositiveNumber(file.Value("script_memory_mib"), settings.scriptMemoryMiB);
  return settings;
}

}  // namespace app
