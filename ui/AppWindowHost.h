#pragma once
// The window side of start-up and shutdown: the Qt application (step 3), the main window
// created at the layout's size and run until it closes (steps 10 and 11), and its orderly
// destruction (shutdown step 1).
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"

class QApplication;

namespace ui {

class CMainWnd;
class QtTranslations;

class AppWindowHost : public app::MainWindowHost {
 public:
  AppWindowHost(int& argc, char** argv, std::vector<std::string> arguments);
  ~AppWindowHost() override;
  void AttachToolkit() override;
  void CreateAndRunMainWindow() override;
  void DestroyMainWindow() override;

  CMainWnd* Window() const { return window_.get(); }

 private:
  int& argc_;
  char** argv_;
  std::vector<std::string> arguments_;
  std::unique_ptr<QApplication> application_;
  std::unique_ptr<QtTranslations> qtTexts_;
  std::unique_ptr<CMainWnd> window_;
};

}  // namespace ui
