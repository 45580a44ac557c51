/*
 * Carries notices from any thread to the window; balloon texts are shared under lock_ between
 * ShowBalloon and TakeBalloons.
 */
#include "ui/GuiNotifyHandler.h"

#include "app/MessageBoxService.h"
#include "app/Messages.h"
#include "app/ProductIdentity.h"
#include "ui/UiMessages.h"

namespace ui {

void GuiNotifyHandler::ShowStatusLine(const std::string& text) {
  // The raw text pointer requires a send: a posted message could arrive after the string is gone.
  window_.SendMessage(app::kMsgStatusText, 0, reinterpret_cast<intptr_t>(text.c_str()));
}

void GuiNotifyHandler::ShowBalloon(const std::string& text) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    balloons_.push_back(text);
  }
  // Posted after the text is stored. One take may collect several texts, so a later message can
  // find none.
  window_.PostMessage(kMsgShowBalloon, 0, 0);
}

std::deque<std::string> GuiNotifyHandler::TakeBalloons() {
  std::lock_guard<std::mutex> guard(lock_);
  std::deque<std::string> taken;
  taken.swap(balloons_);
  return taken;
}

void GuiNotifyHandler::ShowMessageBox(const std::string& text) {
  app::CurrentMessageBoxService().Show(text, app::Identity().productName, app::kMbIconWarning | app::kMbOk);
}

}  // namespace ui
