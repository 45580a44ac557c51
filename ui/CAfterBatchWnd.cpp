/*
 * Counts down in one-second ticks and reports a single outcome through onEnd_. The timer, the
 * buttons and Cancel() go through End, while a close that comes from elsewhere is caught in
 * OnClose. Both set ended_ before calling back, so the first outcome stands and a later one
 * reports nothing.
 */
#include "ui/CAfterBatchWnd.h"

#include "app/LanguagePacks.h"
#include "ui/toolkit/CControlUI.h"

namespace ui {
namespace {

constexpr int kCountdownTimer = 1;

}  // namespace

std::string AfterBatchCountdownText(platform::PowerAction action, int seconds) {
  const std::string count = std::to_string(seconds);
  if (action == platform::PowerAction::kPowerOff) {
    return app::FillIn(app::TextOr("after_batch_poweroff_countdown", "%1 秒后关机"), {count});
  }
  return app::FillIn(app::TextOr("after_batch_suspend_countdown", "%1 秒后进入睡眠"), {count});
}

CAfterBatchWnd::CAfterBatchWnd(platform::PowerAction action, int seconds, std::function<void(bool)> onEnd)
    : action_(action), secondsLeft_(seconds), onEnd_(std::move(onEnd)) {}

bool CAfterBatchWnd::Open(toolkit::CWindowWnd* parent) {
  if (!Create(parent, "", toolkit::UI_WNDSTYLE_DIALOG, toolkit::WS_EX_TOOLWINDOW)) return false;
  CenterWindow();
  ShowWindow(true);
  ShowSecondsLeft();
  // With no seconds to wait the callback runs inside Open, which still returns true.
  if (secondsLeft_ <= 0) {
    End(true);
  } else {
    SetTimer(kCountdownTimer, 1000);
  }
  return true;
}

void CAfterBatchWnd::ShowSecondsLeft() {
  if (toolkit::CControlUI* label = m_PaintManager.FindControl("lblAfterBatchCountdown")) {
    label->SetText(AfterBatchCountdownText(action_, secondsLeft_));
  }
}

void CAfterBatchWnd::End(bool goAhead) {
  if (ended_) return;
  // Set before the callback and the Close below, so a close message that follows finds the outcome
  // already reported and does not add a cancel.
  ended_ = true;
  KillTimer(kCountdownTimer);
  if (onEnd_) onEnd_(goAhead);
  if (IsWindow()) Close(goAhead ? 1 : 2);
}

void CAfterBatchWnd::Notify(toolkit::TNotifyUI& msg) {
  if (msg.sType == toolkit::DUI_MSGTYPE_WINDOWINIT) {
    // The button's words depend on the action, so they are set here instead of coming from the
    // layout.
    const bool powerOff = action_ == platform::PowerAction::kPowerOff;
    if (toolkit::CControlUI* now = m_PaintManager.FindControl("btnAfterBatchNow")) {
      now->SetText(powerOff ? app::TextOr("after_batch_poweroff_now", "立即关机")
                            : app::TextOr("after_batch_suspend_now", "立即睡眠"));
    }
    ShowSecondsLeft();
    return;
  }
  if (msg.sType != toolkit::DUI_MSGTYPE_CLICK || !msg.pSender) return;
  const std::string& name = msg.pSender->GetName();
  if (name == "btnAfterBatchNow") {
    End(true);
  } else if (name == "btnAfterBatchCancel" || name == "closebtn") {
    End(false);
  }
}

toolkit::LRESULT CAfterBatchWnd::OnTimer(uint32_t, toolkit::WPARAM wParam, toolkit::LPARAM, bool& bHandled) {
  if (wParam != kCountdownTimer) {
    bHandled = false;
    return 0;
  }
  // Starting from 2, the first tick shows 1 and the second shows 0 and goes ahead. Clamping to 0
  // keeps a negative number off the label.
  if (--secondsLeft_ <= 0) {
    secondsLeft_ = 0;
    ShowSecondsLeft();
    End(true);
  } else {
    ShowSecondsLeft();
  }
  return 0;
}

toolkit::LRESULT CAfterBatchWnd::OnClose(uint32_t, toolkit::WPARAM, toolkit::LPARAM, bool& bHandled) {
  // Escape and the window manager's close come here without a choice: that is a cancel.
  if (!ended_) {
    ended_ = true;
    KillTimer(kCountdownTimer);
    if (onEnd_) onEnd_(false);
  }
  // Left unhandled so that the close itself still goes through.
  bHandled = false;
  return 0;
}

}  // namespace ui
