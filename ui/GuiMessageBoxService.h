#pragma once
// Message boxes of the window: the style word of the core's seam becomes a QMessageBox
// with the same buttons, icon and default button, and the pressed button comes back as
// the classic answer 1 to 7. A worker's box is shown by the interface thread while the
// worker waits; once the window is gone the worker gets 0 at once.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "app/MessageBoxService.h"
#include "ui/toolkit/UiThreadChannel.h"

namespace ui {

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  uint32_t style = 0;
};

class GuiMessageBoxService : public app::MessageBoxService {
 public:
  // The channel reaches the interface thread; owner is the boxes' parent widget (may be null).
  GuiMessageBoxService(toolkit::UiThreadChannel::Handle channel, QWidget* owner)
      : channel_(std::move(channel)), owner_(owner) {}
  int Show(const std::string& text, const std::string& caption, uint32_t style) override;

  // Shows the box on the calling thread, which must be the interface thread.
  static int RunBox(QWidget* owner, const MessageBoxRequest& request);

 private:
  toolkit::UiThreadChannel::Handle channel_;
  QPointer<QWidget> owner_;  // made on the interface thread, read there only
};

}  // namespace ui
