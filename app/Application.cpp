#include "app/Application.h"

#include <cstdio>
#include <memory>

#include "app/APPCONFIG.h"
#include "app/CAppMainApp.h"
#include "app/LanguagePacks.h"
#include "app/Log.h"
#include "app/PathHelpers.h"
#include "app/ProductIdentity.h"
#include "app/ProgramLayout.h"
#include "platform/CrashHandler.h"
#include "platform/ThreadServices.h"

namespace app {
namespace {

std::unique_ptr<CAppMainApp> g_application;

bool StartCoreSteps(const std::vector<std::string>& arguments, MainWindowHost* host) {
  // Steps 1 and 2: the crash handlers need the program folder ready before any fault,
  // so it is computed as part of installing them.
  // A read-only or installed program folder sends reports to the user's state folder.
  const std::string stateDirectory = StateDirectory();
  platform::InstallCrashHandlers(stateDirectory, "Tovanix 2020 (101)");

  if (host) host->AttachToolkit();                       // 3
  if (!platform::InitializeThreadServices()) return false;  // 4

  ProductIdentity& identity = Identity();                // 5
  g_application = std::make_unique<CAppMainApp>(identity.productName, arguments);  // 6
  Settings().LoadSettings();                             // 7
  ScanLanguages(ShippedFilesDirectory() + "lang/");      // 8
  SelectLanguage(Settings().language.textValue);
  OpenLog(stateDirectory + identity.internalName + ".txt");  // 9
  if (std::string error; !SeedUserScripts(error)) WriteLog("scripts not copied to the user's folder: " + error);
  return true;
}

void StopCoreSteps() {
  CloseLog();
  DestroySettings();
  DestroyIdentity();
  platform::UninitializeThreadServices();
  g_application.reset();
}

}  // namespace

bool StartCore(const std::vector<std::string>& arguments) { return StartCoreSteps(arguments, nullptr); }
void StopCore() { StopCoreSteps(); }

std::string VersionLine() {
  const ProductIdentity facts;
  return std::string(kBuiltInProductName) + " " + facts.versionText + " (" + std::to_string(facts.versionCode) + ")";
}

int RunApplication(const std::vector<std::string>& arguments, MainWindowHost& host) {
  // Before start-up: no display, settings or log are needed to say which version this is.
  if (arguments.size() == 1 && arguments.front() == "--version") {
    std::printf("%s\n", VersionLine().c_str());
    return 0;
  }
  if (!StartCoreSteps(arguments, &host)) return 0;
  host.CreateAndRunMainWindow();
  host.DestroyMainWindow();
  StopCoreSteps();
  return 0;
}

}  // namespace app
