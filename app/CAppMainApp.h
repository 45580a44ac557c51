#pragma once
// The application object: names the per-user settings branch (registry root + product
// name) and keeps the command line. One lives on the entry point's stack for the run.
#include <string>
#include <vector>

namespace app {

inline constexpr const char* kRegistryRoot = "Local AppWizard-Generated Applications";

class CAppMainApp {
 public:
  CAppMainApp(const std::string& applicationName, std::vector<std::string> arguments);
  ~CAppMainApp();

  const std::string& ApplicationName() const { return applicationName_; }
  const std::string& RegistryRoot() const { return registryRoot_; }
  const std::vector<std::string>& Arguments() const { return arguments_; }

 private:
  std::string applicationName_;
  std::string registryRoot_ = kRegistryRoot;
  std::vector<std::string> arguments_;
};

// The published application object, or null outside a run.
CAppMainApp* CurrentApp();

}  // namespace app
