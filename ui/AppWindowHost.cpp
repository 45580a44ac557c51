#include "ui/AppWindowHost.h"

#include <QApplication>

#include "app/DeleteOnRequest.h"
#include "app/ProductIdentity.h"
#include "convert/PreviewLeftovers.h"
#include "platform/FileSystem.h"
#include "ui/CMainWnd.h"
#include "ui/QtTranslations.h"
#include "ui/StopSignalWatcher.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace ui {

AppWindowHost::AppWindowHost(int& argc, char** argv, std::vector<std::string> arguments)
    : argc_(argc), argv_(argv), arguments_(std::move(arguments)) {}

AppWindowHost::~AppWindowHost() {
  window_.reset();
  qtTexts_.reset();
  application_.reset();
}

void AppWindowHost::AttachToolkit() {
  if (!QApplication::instance()) application_ = std::make_unique<QApplication>(argc_, argv_);
  // The tray keeps the program alive while its window is hidden.
  QApplication::setQuitOnLastWindowClosed(false);
  toolkit::CPaintManagerUI::SetInstance(this);
}

void AppWindowHost::CreateAndRunMainWindow() {
  // "delete PATH" only removes that file in the background; everything else named on the
  // command line is imported.
  app::StartDeleteOnRequest(arguments_);
  // Preview frames of a run that was killed outright are removed nowhere else.
  convert::PreviewLeftovers::RemoveFromEndedRuns(platform::TempDirectory());
  // The pack is chosen by now: Qt's dialogs speak the window's language.
  qtTexts_ = std::make_unique<QtTranslations>();
  qtTexts_->Install(QtTranslations::WindowLocale());
  window_ = std::make_unique<CMainWnd>(app::CommandLineImportPaths(arguments_));
  const uint32_t style = toolkit::UI_WNDSTYLE_FRAME;
  if (!window_->Create(nullptr, app::kBuiltInProductName, style, toolkit::WS_EX_ACCEPTFILES, 0, 0, 800, 500)) return;
  // A stop signal ends the window as the user's exit does, only without the question:
  // the batch stops, and its previews and hidden outputs are removed on the way out.
  const StopSignalWatcher stopSignals([this](int) { window_->ExitWithoutConfirming(); });
  window_->ShowModal();
}

void AppWindowHost::DestroyMainWindow() {
  if (window_) window_->Shutdown();
  window_.reset();
}

}  // namespace ui
