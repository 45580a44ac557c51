/*
 * Drives layout windows with synthetic input and keeps what they report. Mouse helpers call the
 * window's message handler directly, so their effect is complete on return, while keys are sent
 * through Qt to the widget. Notifications raised on the way are stored as records, which tests
 * read afterwards; windows are made with CreateAt, which also processes the events that creation
 * left behind.
 */
#include "tests/toolkit/ToolkitTestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "ui/toolkit/CControlUI.h"

namespace toolkit_test {

void WriteFile(const std::string& path, const std::string& bytes) {
  // An output stream does not create folders. The stream below is a temporary, so the file is
  // closed and complete on return.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

std::vector<std::string> FixtureWindow::Types() const {
  std::vector<std::string> types;
  for (const Record& r : notifications) types.push_back(r.type + ":" + r.sender);
  return types;
}

void FixtureWindow::Notify(toolkit::TNotifyUI& msg) {
  if (msg.sType == toolkit::DUI_MSGTYPE_WINDOWINIT || msg.sType == toolkit::DUI_MSGTYPE_SETFOCUS ||
      msg.sType == toolkit::DUI_MSGTYPE_KILLFOCUS)
    return;
  // The sender's name is copied, so a record stays readable after the control is gone; without a
  // sender it is empty.
  notifications.push_back({msg.sType, msg.pSender ? msg.pSender->GetName() : "", msg.wParam, msg.lParam});
}

bool FixtureWindow::CreateAt(int x, int y) {
  // Width and height 0 leave the size to the layout.
  if (!Create(nullptr, "fixture", toolkit::UI_WNDSTYLE_FRAME, 0, x, y, 0, 0)) return false;
  MoveWindow(x, y);
  PumpEvents();
  return true;
}

toolkit::LRESULT FixtureWindow::HandleCustomMessage(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam,
                                                    bool& bHandled) {
  // With a hook set, the hook alone decides the result and bHandled.
  if (onMessage) return onMessage(uMsg, wParam, lParam, bHandled);
  bHandled = false;
  return 0;
}

void FixtureWindow::Press(int x, int y) {
  HandleMessage(toolkit::WM_MOUSEMOVE, 0, toolkit::MakePointParam(x, y));
  HandleMessage(toolkit::WM_LBUTTONDOWN, 0, toolkit::MakePointParam(x, y));
}

void FixtureWindow::Release(int x, int y) {
  HandleMessage(toolkit::WM_MOUSEMOVE, 0, toolkit::MakePointParam(x, y));
  HandleMessage(toolkit::WM_LBUTTONUP, 0, toolkit::MakePointParam(x, y));
}

void FixtureWindow::Click(int x, int y) {
  Press(x, y);
  Release(x, y);
}

void SendKey(QWidget* widget, int qtKey, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
  QCoreApplication::sendEvent(widget, &release);
}

toolkit::UiPoint Centre(toolkit::CControlUI* control) {
  // Halves are rounded down: a width of 21 gives an offset of 10.
  const toolkit::UiRect& rc = control->GetPos();
  return {rc.left + rc.GetWidth() / 2, rc.top + rc.GetHeight() / 2};
}

}  // namespace toolkit_test
