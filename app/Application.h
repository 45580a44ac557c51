#pragma once
// Start-up and shutdown of the program. The window is supplied by the interface layer
// through MainWindowHost, so the core runs (and is tested) without one.
#include <string>
#include <vector>

namespace app {

class MainWindowHost {
 public:
  virtual ~MainWindowHost() = default;
  // Start-up step 3: hand the program to the interface toolkit (skins, resources).
  virtual void AttachToolkit() {}
  // Steps 10 and 11: create the main window and run its modal loop until it closes.
  virtual void CreateAndRunMainWindow() = 0;
  // Shutdown step 1.
  virtual void DestroyMainWindow() {}
};

// "Tovanix 2020 (101)": the product, its version and version code.
std::string VersionLine();

// Runs start-up, the window and shutdown; returns the process exit code (0). With the
// argument "--version" it prints VersionLine and starts nothing.
int RunApplication(const std::vector<std::string>& arguments, MainWindowHost& host);

// Steps 1 to 9 and the shutdown steps 2 to 6, for front ends without a window (the
// command-line converter) and for tests. Start returns false when the thread services
// cannot be initialised (the program then ends with 0 and does nothing).
bool StartCore(const std::vector<std::string>& arguments);
void StopCore();

}  // namespace app
