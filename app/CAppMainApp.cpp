/*
 * Publishes the most recently constructed application object through an unowned global pointer,
 * which the destructor clears only if it still points to that object.
 */
#include "app/CAppMainApp.h"

namespace app {
namespace {
CAppMainApp* g_app = nullptr;
}

CAppMainApp::CAppMainApp(const std::string& applicationName, std::vector<std::string> arguments)
    : applicationName_(applicationName), arguments_(std::move(arguments)) {
  g_app = this;
}

CAppMainApp::~CAppMainApp() {
  if (g_app == this) g_app = nullptr;
}

CAppMainApp* CurrentApp() { return g_app; }

}  // namespace app
