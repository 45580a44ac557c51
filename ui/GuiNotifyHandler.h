#pragma once
// NotifyUser's channels in the window. Calls come on any thread: the status line is a
// send (the caller waits until the line shows), a balloon a post, a box a blocking call
// that returns once the user has answered (at once when the window is gone).
#include <deque>
#include <mutex>
#include <string>

#include "app/MessageTarget.h"
#include "app/NotifyUser.h"

namespace ui {

class GuiNotifyHandler : public app::NotifyHandler {
 public:
  explicit GuiNotifyHandler(app::MessageTarget& window) : window_(window) {}
  void ShowStatusLine(const std::string& text) override;
  void ShowBalloon(const std::string& text) override;
  void ShowMessageBox(const std::string& text) override;
  // The balloons posted since the last call, oldest first (interface thread).
  std::deque<std::string> TakeBalloons();

 private:
  app::MessageTarget& window_;
  std::mutex lock_;
  // Texts wait here rather than in the posted message, so a message dropped with the
  // window cannot leak its text.
  std::deque<std::string> balloons_;
};

}  // namespace ui
