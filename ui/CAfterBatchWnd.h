#pragma once
// The box shown once a batch has ended when the settings ask to suspend or power off: a
// countdown ("Suspending in 60 s"), Cancel, and a button to do it at once. It is not
// modal: the window stays usable, and a new batch cancels the countdown.
#include <functional>

#include "platform/PowerAction.h"
#include "ui/CAppBoxWnd.h"

namespace ui {

class CAfterBatchWnd : public CAppBoxWnd {
 public:
  // onEnd is called once, on the interface thread: true when the countdown ran out or the
  // user chose to go ahead at once, false when it was cancelled (the button, the cross,
  // Escape, or Cancel()).
  CAfterBatchWnd(platform::PowerAction action, int seconds, std::function<void(bool goAhead)> onEnd);

  // Creates the box over the parent, centred, and starts the countdown.
  bool Open(toolkit::CWindowWnd* parent);
  // Ends the countdown without the action and closes the box.
  void Cancel() { End(false); }
  int SecondsLeft() const { return secondsLeft_; }

  void Notify(toolkit::TNotifyUI& msg) override;

 protected:
  std::string GetSkinFile() override { return "dlgAfterBatch.xml"; }
  toolkit::LRESULT OnTimer(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam, bool& bHandled) override;
  toolkit::LRESULT OnClose(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam, bool& bHandled) override;

 private:
  void ShowSecondsLeft();
  void End(bool goAhead);

  const platform::PowerAction action_;
  int secondsLeft_;
  std::function<void(bool)> onEnd_;
  bool ended_ = false;
};

// "Suspending in 60 s" / "Powering off in 60 s" in the pack's words.
std::string AfterBatchCountdownText(platform::PowerAction action, int seconds);

}  // namespace ui
