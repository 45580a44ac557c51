#pragma once
// The real main window as the program starts it, in a program folder of its own below the
// temporary directory: the shipped data, a converter link, settings, cache and temporary
// files (the probes' previews) all inside it, so a run leaves nothing behind.
#include <functional>
#include <memory>
#include <string>

#include "bench/window/BenchWindow.h"

namespace bench {

class WindowSession {
 public:
  // converter: what the folder's "ffmpeg" links to.
  WindowSession(const std::string& sourceRoot, const std::string& converter);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // Creates the window and runs the loop until it is shown and its start-up work is done.
  // shownMs: from the window's creation to its being shown.
  bool Open(double* shownMs = nullptr);
  BenchWindow& Window() { return *window_; }
  // Clears the list as a user would: the clear button's question is answered yes.
  void ClearList();
  // Ends with "/".
  const std::string& Folder() const { return folder_; }

  // Runs the interface thread's own loop (not a pump with sleeps, which would hold every
  // worker's send back) until the condition holds; false when the cap passed first.
  static bool RunUntil(const std::function<bool()>& condition, int capMs);
  static void RunFor(int ms);

 private:
  std::string folder_;
  bool coreStarted_ = false;
  std::unique_ptr<BenchWindow> window_;
};

}  // namespace bench
