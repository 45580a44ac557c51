/*
 * Starts the core and the main window inside a folder of its own, feeds the window synthetic
 * messages and reads its controls back. The constructor writes the settings before the core
 * starts, and the destructor takes the window down before the core. Click, Drop and PickTarget
 * call the window's message handler directly, so its own code runs as it does for real input. The
 * reading calls find controls by name and turn a missing row or control into an empty text, -1 or
 * false. None of these calls tests window_, so they need Ready() to be true first.
 */
#include "ShotSession.h"

#include <QCursor>

#include "app/APPCONFIG.h"
#include "app/Application.h"
#include "app/LanguagePacks.h"
#include "app/Messages.h"
#include "convert/ProfileCatalogue.h"
#include "ui/toolkit/EventPump.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CListUI.h"

namespace window_shots {

ShotSession::ShotSession(const std::string& sourceRoot, const std::string& language) : folder_(sourceRoot) {
  {
    app::APPCONFIG& settings = app::Settings();
    settings.Store().WriteText("savepath", folder_.OutputFolder());
    settings.Store().WriteText("language", language);
  }
  coreStarted_ = app::StartCore({});
  if (!coreStarted_) return;
  window_ = std::make_unique<ui::CMainWnd>();
  if (!window_->Create(nullptr, "Tovanix", toolkit::UI_WNDSTYLE_FRAME, toolkit::WS_EX_ACCEPTFILES, 0, 0, 800, 500))
    return;
  // Waits at most five seconds; a window that is still hidden then leaves ready_ false. The extra
  // pump below handles events still queued after the window showed.
  ready_ = toolkit::PumpUntil([&] { return window_->IsWindowVisible(); }, 5000);
  toolkit::PumpEvents();
}

ShotSession::~ShotSession() {
  if (window_) {
    window_->Shutdown();
    window_.reset();
  }
  toolkit::PumpEvents();
  // StopCore pairs only with a successful start; after a failed one window_ is null as well and
  // both steps are skipped.
  if (coreStarted_) app::StopCore();
  app::ResetLanguagesForTesting();
}

toolkit::CControlUI* ShotSession::Find(const std::string& name) {
  return window_->GetPaintManager()->FindControl(name);
}

void ShotSession::Click(const std::string& name) {
  toolkit::CControlUI* control = Find(name);
  if (!control) return;
  // Lays the window out first, so that GetPos gives the control's present rectangle.
  window_->GetPaintManager()->UpdateLayout();
  const toolkit::UiRect box = control->GetPos();
  // A box from 100 to 180 gives x = 140. The point is relative to the window: only the pointer
  // position adds the window's own left and top, the messages carry it as it is.
  const int x = (box.left + box.right) / 2;
  const int y = (box.top + box.bottom) / 2;
  const toolkit::UiRect window = window_->GetWindowRect();
  QCursor::setPos(window.left + x, window.top + y);
  const toolkit::LPARAM point = toolkit::MakePointParam(x, y);
  window_->HandleMessage(toolkit::WM_MOUSEMOVE, 0, point);
  window_->HandleMessage(toolkit::WM_LBUTTONDOWN, 0, point);
  window_->HandleMessage(toolkit::WM_LBUTTONUP, 0, point);
  toolkit::PumpEvents();
}

void ShotSession::Drop(const std::vector<std::string>& paths) {
  // The message carries a pointer to this local copy, which is enough because HandleMessage is
  // called directly and returns before the copy goes.
  std::vector<std::string> dropped = paths;
  window_->HandleMessage(toolkit::WM_DROPFILES, reinterpret_cast<toolkit::WPARAM>(&dropped), 0);
}

bool ShotSession::WaitForRows(int rows, int capMilliseconds) {
  return toolkit::PumpUntil(
      [&] {
        // The count must match exactly: with more rows than asked for, the wait runs to its cap
        // and returns false.
        if (window_->Rows()->RowCount() != rows || window_->Rows()->ImportsRunning() != 0) return false;
        // A row shows its duration once the window has handled the end of its probe.
        for (int row = 0; row < rows; ++row)
          if (RowText(row, "lblSrcTime").empty()) return false;
        return true;
      },
      capMilliseconds);
}

bool ShotSession::PickTarget(const std::string& categoryTitle) {
  convert::EncParamInfo picked;
  // An unknown title returns here, with neither the window nor the settings touched.
  if (!convert::FindTarget(categoryTitle, "", picked)) return false;
  // The chooser's pick: "typeselect" with the category title and the profile record,
  // and the choice stored for the next time the chooser opens.
  window_->HandleMessage(app::kMsgTypeSelect, reinterpret_cast<toolkit::WPARAM>(picked.categoryTitle.c_str()),
                         reinterpret_cast<toolkit::LPARAM>(&picked));
  app::APPCONFIG& settings = app::Settings();
  settings.SetCategoryValue(settings.cattabindex, picked.tab);
  settings.SetCategoryValue(settings.catleftindex, picked.categoryId);
  settings.SetCategoryValue(settings.catrightindex, picked.profileId);
  return true;
}

toolkit::CControlUI* ShotSession::RowControl(int row, const std::string& control) {
  toolkit::CControlUI* item = window_->Rows()->RowControl(row);
  return item ? item->FindControlByName(control) : nullptr;
}

std::string ShotSession::RowText(int row, const std::string& control) {
  toolkit::CControlUI* found = RowControl(row, control);
  return found ? found->GetText() : std::string();
}

int ShotSession::RowState(int row) {
  toolkit::CControlUI* label = RowControl(row, "lblProgress");
  return label ? static_cast<int>(label->GetTag()) : -1;
}

bool ShotSession::RowShowsPreview(int row) {
  // The cast gives null both for a missing control and for one that is not a button.
  auto* preview = dynamic_cast<toolkit::CButtonUI*>(RowControl(row, "btnPreview"));
  return preview && !preview->GetForeImage().empty();
}

}  // namespace window_shots
