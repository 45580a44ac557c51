#include "tests/ui/MainWindowFixture.h"

#include <QPixmap>
#include <QWidget>
#include <filesystem>

#include "app/APPCONFIG.h"
#include "app/Application.h"
#include "app/LanguagePacks.h"
#include "app/Messages.h"
#include "app/DeleteOnRequest.h"
#include "app/PathHelpers.h"
#include "convert/ProfileCatalogue.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CListUI.h"

namespace ui_test {
namespace {

void CopyFolder(const std::string& from, const std::string& to) {
  std::filesystem::create_directories(to);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

bool MakeClip(const std::string& path, const std::string& size, double seconds) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return convert_test::MakeClip(path, size, seconds);
}

MainWindowFixture::MainWindowFixture(FixtureOptions options) : options_(std::move(options)) {
  const std::string source = testing_support::SourceRoot();
  CopyFolder(source + "data", folder_.Path() + "data");
  if (!options_.language.empty()) CopyFolder(source + "lang", folder_.Path() + "lang");
  convert_test::LinkConverter(folder_.Path());
  std::filesystem::create_directories(OutputFolder());
  std::filesystem::create_directories(MediaFolder());
  app::SetProgramDirectoryForTesting(folder_.Path());
  // The settings the program would find: the output folder, the language, and no
  // update server (an address nothing listens on answers at once).
  {
    app::APPCONFIG& settings = app::Settings();
    settings.Store().WriteText("savepath", OutputFolder());
    if (!options_.language.empty()) settings.Store().WriteText("language", options_.language);
  }
  coreStarted_ = app::StartCore(options_.arguments);
  if (options_.create) CreateWindow();
}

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
  toolkit_test::PumpEvents();
}

toolkit::CControlUI* MainWindowFixture::Find(const std::string& name) {
  return window_->GetPaintManager()->FindControl(name);
}

void MainWindowFixture::Click(toolkit::CControlUI* control) {
  if (!control) return;
  window_->GetPaintManager()->UpdateLayout();
  const toolkit::UiPoint at = toolkit_test::Centre(control);
  const toolkit::LPARAM point = toolkit::MakePointParam(at.x, at.y);
  window_->HandleMessage(toolkit::WM_MOUSEMOVE, 0, point);
  window_->HandleMessage(toolkit::WM_LBUTTONDOWN, 0, point);
  window_->HandleMessage(toolkit::WM_LBUTTONUP, 0, point);
  toolkit_test::PumpEvents();
}

QImage MainWindowFixture::Grab() {
  toolkit_test::PumpEvents();
  window_->GetPaintManager()->UpdateLayout();
  return window_->GetHWND()->grab().toImage();
}

bool MainWindowFixture::SaveShot(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return Grab().save(QString::fromStdString(path), "PNG");
}

void MainWindowFixture::Drop(const std::vector<std::string>& paths) {
  std::vector<std::string> dropped = paths;
  window_->HandleMessage(toolkit::WM_DROPFILES, reinterpret_cast<toolkit::WPARAM>(&dropped), 0);
}

bool MainWindowFixture::WaitForRows(int rows, bool probed, int capMs) {
  return toolkit_test::PumpUntil(
      [&] {
        convert::JobList* jobs = window_->Jobs();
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
  convert::CategoryList categories;
  convert::ProfileList profiles;
  convert::LoadProfiles(categories, profiles);
  for (const auto& profile : profiles) {
    const convert::DisplayCategory* category = convert::CategoryById(categories, profile->categoryId);
    if (!category || category->title != categoryTitle) continue;
    if (!profileName.empty() && profile->name != profileName) continue;
    convert::EncParamInfo picked;
    convert::CopyProfile(*profile, picked);
    picked.categoryTitle = category->title;
    picked.tab = convert::TabOfCategory(category->id);
    window_->HandleMessage(app::kMsgTypeSelect, reinterpret_cast<toolkit::WPARAM>(picked.categoryTitle.c_str()),
                           reinterpret_cast<toolkit::LPARAM>(&picked));
    return true;
  }
  return false;
}

std::string MainWindowFixture::RowText(int row, const std::string& control) {
  toolkit::CListUI* list = window_->Rows()->List();
  toolkit::CControlUI* item = list ? list->GetItemAt(row) : nullptr;
  toolkit::CControlUI* found = item ? item->FindControlByName(control) : nullptr;
  return found ? found->GetText() : std::string("<missing>");
}

}  // namespace ui_test
