#pragma once
// The real main window in a program folder of its own: the shipped data and language
// packs, the system's converter, settings in the folder, the core started as the program
// starts it. Tests drive it through the toolkit's own mouse messages and window messages.
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "tests/support/TestFolder.h"
#include "ui/CMainWnd.h"

namespace ui_test {

struct FixtureOptions {
  std::string language;            // a pack's language name ("English"); empty: no packs
  std::vector<std::string> arguments;  // the program's command line
  bool create = true;              // create the window at once
  std::string vendorBase;          // the vendor's base address (update feed); empty: none
};

// Answers the message boxes that open while it lives, as a user would: presses the
// button with the given text (the default button when empty) and records each box's text.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::string button = "");
  ~BoxAnswerer();
  std::vector<std::string> Texts() const { return texts_; }

 private:
  std::string button_;
  std::vector<std::string> texts_;
  class QTimer* timer_;
};

// A loopback server that accepts connections and never answers.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  std::string Base() const;

 private:
  int listener_ = -1;
  int port_ = 0;
};

class MainWindowFixture {
 public:
  explicit MainWindowFixture(FixtureOptions options = {});
  ~MainWindowFixture();

  ui::CMainWnd& Window() { return *window_; }
  const std::string& Folder() const { return folder_.Path(); }
  std::string OutputFolder() const { return folder_.Path() + "out/"; }
  std::string MediaFolder() const { return folder_.Path() + "media/"; }
  void CreateWindow();
  // Closes the window as the program's end does and opens a new one in the same folder,
  // as the next start of the program would.
  void RestartWindow();
  // The command line of a window not created yet.
  void SetArguments(std::vector<std::string> arguments) { options_.arguments = std::move(arguments); }

  toolkit::CControlUI* Find(const std::string& name);
  // A click as the mouse gives it, at the control's centre, with Ctrl or Shift held
  // (toolkit::MK_CONTROL, MK_SHIFT) when asked.
  void Click(toolkit::CControlUI* control, int keyState = 0);
  // A key on the window, as Qt reports it.
  void Key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // The name of the control with the keyboard focus; empty for none.
  std::string FocusName();
  void Click(const std::string& name) { Click(Find(name)); }
  // A right click as the mouse gives it, at the control's centre.
  void RightClick(toolkit::CControlUI* control);
  // The window as the user sees it.
  QImage Grab();
  bool SaveShot(const std::string& path);

  // Imports paths as a drop on the window does, and waits until every row is probed.
  void Drop(const std::vector<std::string>& paths);
  bool WaitForRows(int rows, bool probed = true, int capMs = 60000);
  // Picks a target by tab, category title and profile name, as the chooser does.
  bool PickTarget(const std::string& categoryTitle, const std::string& profileName = "");
  std::string RowText(int row, const std::string& control);
  std::string StatusText() { return Window().StatusText(); }

 private:
  testing_support::TestFolder folder_;
  FixtureOptions options_;
  std::unique_ptr<ui::CMainWnd> window_;
  bool coreStarted_ = false;
};

// A clip generated with the system's converter (see convert_test::MakeClip).
bool MakeClip(const std::string& path, const std::string& size = "320x180", double seconds = 1.0);
// Clips of these names in a folder; their paths, or none when the converter failed.
std::vector<std::string> MakeClips(const std::string& folder, const std::vector<std::string>& names,
                                   const std::string& size, double seconds);

}  // namespace ui_test
