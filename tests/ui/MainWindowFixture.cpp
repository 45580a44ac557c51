/*
 * Builds a throwaway program folder, starts the core in it and drives the main window there as a
 * user would. The constructor's order matters: files and settings are written first, then the core
 * starts, then the window opens, and the destructor goes back the other way. Input helpers hand
 * messages straight to the window and mostly pump events afterwards, so their effects can be
 * checked on return. Slower work such as imports and probes needs WaitForRows. Helpers for clips,
 * message boxes and a mute server stand beside the fixture.
 */
#include "tests/ui/MainWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/APPCONFIG.h"
#include "app/Application.h"
#include "app/LanguagePacks.h"
#include "app/Messages.h"
#include "app/DeleteOnRequest.h"
#include "app/PathHelpers.h"
#include "convert/ProbeServicePool.h"
#include "convert/ProfileCatalogue.h"
#include "net/HttpClient.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tools/program-folder/PortableProgramFolder.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CListUI.h"

namespace ui_test {

// A modal box runs its own event loop while its caller is blocked, and this timer still fires in
// it, so the answer comes from inside the box's wait. Every 10 ms it looks for a visible active
// box.
BoxAnswerer::BoxAnswerer(std::string button) : button_(std::move(button)), timer_(new QTimer) {
  QObject::connect(timer_, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // Recorded before the click, because the click may close the box.
    texts_.push_back(box->text().toStdString());
    // The default button stands unless a label equals the wanted text exactly, including any \"&\"
    // mnemonic. A box without a default falls back to its first button.
    QAbstractButton* chosen = box->defaultButton();
    for (QAbstractButton* candidate : box->buttons())
      if (!button_.empty() && candidate->text().toStdString() == button_) chosen = candidate;
    if (!chosen && !box->buttons().isEmpty()) chosen = box->buttons().first();
    if (chosen) chosen->click();
  });
  timer_->start(10);
}

// Deleting the timer also ends its connection, whose lambda holds a pointer to this object.
BoxAnswerer::~BoxAnswerer() { delete timer_; }

// The zeroed address leaves the port at 0, so the system picks a free one and getsockname reads it
// back. Nothing calls accept: the kernel completes connections into the backlog, and clients then
// wait for a reply that does not come.
SilentServer::SilentServer() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 64);
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

SilentServer::~SilentServer() { close(listener_); }

std::string SilentServer::Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

bool MakeClip(const std::string& path, const std::string& size, double seconds) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return convert_test::MakeClip(path, size, seconds);
}

// Paths are joined by plain concatenation, so folder must end in a slash. The first failure
// returns an empty list, though clips made before it stay on disk; an empty list of names gives
// the same result.
std::vector<std::string> MakeClips(const std::string& folder, const std::vector<std::string>& names,
                                   const std::string& size, double seconds) {
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    if (!MakeClip(folder + name, size, seconds)) return {};
    paths.push_back(folder + name);
  }
  return paths;
}

MainWindowFixture::MainWindowFixture(FixtureOptions options) : options_(std::move(options)) {
  const std::string source = testing_support::SourceRoot();
  std::string error;
  // A failure is recorded without stopping, as gtest's ASSERT macros cannot be used in a
  // constructor.
  if (!program_folder::LayOut(folder_.Path(), source, {.languages = !options_.language.empty()}, error)) {
    ADD_FAILURE() << error;
  }
  std::filesystem::create_directories(OutputFolder());
  std::filesystem::create_directories(MediaFolder());
  // Without a vendor of its own the window's update check goes to a closed loopback
  // port: refused at once, never a name lookup that may take seconds.
  const std::string base = options_.vendorBase.empty() ? "http://127.0.0.1:9/" : options_.vendorBase;
  std::ofstream(folder_.Path() + "data/vendor.ini") << "base=" << base << "\n";
  // Comes before the first use of the settings below, so that they belong to this folder and not
  // to the test binary's.
  app::SetProgramDirectoryForTesting(folder_.Path());
  // The settings the program would find: the output folder, the language, and no
  // update server (an address nothing listens on answers at once).
  {
    app::APPCONFIG& settings = app::Settings();
    settings.Store().WriteText("savepath", OutputFolder());
    if (!options_.language.empty()) settings.Store().WriteText("language", options_.language);
  }
  // An earlier window's shutdown stopped every transfer and probe service of this process.
  net::ResumeTransfers();
  convert::ProbeServicePool::Shared().UseProgramFolder();
  // The result is kept so that the destructor stops the core only if it started.
  coreStarted_ = app::StartCore(options_.arguments);
  if (options_.create) CreateWindow();
}

// The window may be absent when create was false. Events left by its shutdown are pumped while the
// core still runs. The folder is the first member declared, so it is destroyed last.
MainWindowFixture::~MainWindowFixture() {
  if (window_) {
    window_->Shutdown();
    window_.reset();
  }
  toolkit_test::PumpEvents();
  if (coreStarted_) app::StopCore();
  app::ResetLanguagesForTesting();
}

void MainWindowFixture::CreateWindow() {
  window_ = std::make_unique<ui::CMainWnd>(app::CommandLineImportPaths(options_.arguments));
  window_->Create(nullptr, "Tovanix", toolkit::UI_WNDSTYLE_FRAME, toolkit::WS_EX_ACCEPTFILES, 0, 0, 800, 500);
  toolkit_test::PumpUntil([&] { return window_->IsWindowVisible(); }, 5000);
  // The start-up update check answers on the status line; let it, so a test's own status
  // texts are not overwritten behind its back.
  const std::string checking = window_->StatusText();
  // Skipped when a test names its own vendor: that test watches the answer itself, and a silent
  // server would use up the full 10 seconds here.
  if (options_.vendorBase.empty()) toolkit_test::PumpUntil([&] { return window_->StatusText() != checking; }, 10000);
  toolkit_test::PumpEvents();
}

// Needs an existing window. The core keeps running; only transfers and the probe pool, which
// Shutdown stopped, are set going again. The old window is destroyed first, because the assignment
// in CreateWindow would otherwise build the new one while the old one still existed.
void MainWindowFixture::RestartWindow() {
  window_->Shutdown();
  window_.reset();
  toolkit_test::PumpEvents();
  net::ResumeTransfers();
  convert::ProbeServicePool::Shared().UseProgramFolder();
  CreateWindow();
}

void MainWindowFixture::RightClick(toolkit::CControlUI* control) {
  if (!control) return;
  // Brings positions up to date before the centre is computed; otherwise the click could land
  // where the control used to be.
  window_->GetPaintManager()->UpdateLayout();
  const toolkit::UiPoint at = toolkit_test::Centre(control);
  const toolkit::LPARAM point = toolkit::MakePointParam(at.x, at.y);
  window_->HandleMessage(toolkit::WM_MOUSEMOVE, 0, point);
  window_->HandleMessage(toolkit::WM_RBUTTONDOWN, 0, point);
  window_->HandleMessage(toolkit::WM_RBUTTONUP, 0, point);
  toolkit_test::PumpEvents();
}

// Gives null for an unknown name, and Click ignores null, so a misspelt name shows only as a click
// without effect.
toolkit::CControlUI* MainWindowFixture::Find(const std::string& name) {
  return window_->GetPaintManager()->FindControl(name);
}

void MainWindowFixture::Key(int qtKey, Qt::KeyboardModifiers modifiers) {
  toolkit_test::SendKey(window_->GetHWND(), qtKey, modifiers);
  toolkit_test::PumpEvents();
}

std::string MainWindowFixture::FocusName() {
  toolkit::CControlUI* focus = window_->GetPaintManager()->GetFocus();
  return focus ? focus->GetName() : "";
}

void MainWindowFixture::Click(toolkit::CControlUI* control, int keyState) {
  // A null control is skipped without recording a failure.
  if (!control) return;
  window_->GetPaintManager()->UpdateLayout();
  const toolkit::UiPoint at = toolkit_test::Centre(control);
  const toolkit::LPARAM point = toolkit::MakePointParam(at.x, at.y);
  window_->HandleMessage(toolkit::WM_MOUSEMOVE, 0, point);
  // The held modifier travels with the press alone; the release carries 0.
  window_->HandleMessage(toolkit::WM_LBUTTONDOWN, keyState, point);
  window_->HandleMessage(toolkit::WM_LBUTTONUP, 0, point);
  toolkit_test::PumpEvents();
}

QImage MainWindowFixture::Grab() {
  toolkit_test::PumpEvents();
  // Laid out after pumping, since the events just handled may have moved controls.
  window_->GetPaintManager()->UpdateLayout();
  return window_->GetHWND()->grab().toImage();
}

bool MainWindowFixture::SaveShot(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return Grab().save(QString::fromStdString(path), "PNG");
}

void MainWindowFixture::Drop(const std::vector<std::string>& paths) {
  // The message carries a pointer to this local copy, valid just for the length of the direct
  // call. The function returns without waiting for the import.
  std::vector<std::string> dropped = paths;
  window_->HandleMessage(toolkit::WM_DROPFILES, reinterpret_cast<toolkit::WPARAM>(&dropped), 0);
}

bool MainWindowFixture::WaitForRows(int rows, bool probed, int capMs) {
  return toolkit_test::PumpUntil(
      [&] {
        convert::JobList* jobs = window_->Jobs();
        // The count must match exactly and no import may still run, so a drop of three files is
        // not taken as finished while its second row is being added.
        if (!jobs || window_->Rows()->RowCount() != rows || window_->Rows()->ImportsRunning() != 0) return false;
        if (!probed) return true;
        // A probed row shows a duration once the window has handled the probe's end.
        for (int row = 0; row < rows; ++row)
          if (RowText(row, "lblSrcTime").empty()) return false;
        return true;
      },
      capMs);
}

bool MainWindowFixture::PickTarget(const std::string& categoryTitle, const std::string& profileName) {
  convert::EncParamInfo picked;
  if (!convert::FindTarget(categoryTitle, profileName, picked)) return false;
  // Both pointers lead into the local picked, which outlives the direct call. An unknown target
  // returns above without sending anything.
  window_->HandleMessage(app::kMsgTypeSelect, reinterpret_cast<toolkit::WPARAM>(picked.categoryTitle.c_str()),
                         reinterpret_cast<toolkit::LPARAM>(&picked));
  return true;
}

std::string MainWindowFixture::RowText(int row, const std::string& control) {
  toolkit::CControlUI* item = window_->Rows()->RowControl(row);
  toolkit::CControlUI* found = item ? item->FindControlByName(control) : nullptr;
  // The marker keeps a missing row or control apart from one whose text is empty.
  return found ? found->GetText() : std::string("<missing>");
}

}  // namespace ui_test
