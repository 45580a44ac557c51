#pragma once
// The vendor's facts: program directory + "data/vendor.ini", key=value lines, with
// built-in defaults under the reserved ".invalid" domain, so a fresh build never
// contacts anybody by accident.
#include <string>

namespace app {

struct VendorSettings {
  std::string hostName;
  std::string baseAddress;  // plain HTTP address of the host, ending with "/"
  std::string scriptKey;    // base64 public key that script signatures are checked with
};

inline constexpr const char* kDefaultVendorHost = "updates.tovanix.invalid";

// Reads the file; a missing file or key keeps the default.
VendorSettings LoadVendorSettings();
std::string VendorSettingsPath();

}  // namespace app
