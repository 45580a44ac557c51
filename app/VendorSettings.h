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
  // Limits of the conversion script: seconds for its main chunk and for each getparam
  // call, and the memory its state may hold.
  int scriptSeconds = 5;
  int scriptMemoryMiB = 256;
};

inline constexpr const char* kDefaultVendorHost = "updates.tovanix.invalid";
// The vendor's public script key built into the program: base64 of the 32 raw Ed25519
// key bytes that tovanix-script-keygen prints. This tree carries no vendor, so it is
// empty and, until data/vendor.ini names a key, no downloaded script is ever written.
// A vendor's release build puts its own public key here (never the secret one).
inline constexpr const char* kDefaultScriptKey = "";

// Reads the file; a missing file or key keeps the default.
VendorSettings LoadVendorSettings();
std::string VendorSettingsPath();

}  // namespace app
