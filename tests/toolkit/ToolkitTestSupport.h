#pragma once
// What the toolkit tests share: event pumping, a layout window over a fixture folder that
// records its notifications, and mouse helpers. The Qt application comes from
// environment/QtApplicationEnvironment.cpp.
#include <QImage>
#include <Qt>
#include <functional>
#include <string>
#include <vector>

#include "ui/toolkit/EventPump.h"
#include "ui/toolkit/WindowImplBase.h"

class QWidget;

namespace toolkit_test {

// Processes events until the condition holds; false when it never did (a generous cap
// keeps a broken test from hanging; no test depends on how long this takes).
inline bool PumpUntil(const std::function<bool()>& condition, int capMilliseconds = 10000) {
  return toolkit::PumpUntil(condition, capMilliseconds);
}
using toolkit::PumpEvents;

// Writes a file into a folder (made when missing).
void WriteFile(const std::string& path, const std::string& bytes);
// A PNG of the image, as bytes.
std::string PngBytes(const QImage& image);

// A layout window whose skin is a folder on disk.
class FixtureWindow : public toolkit::WindowImplBase {
 public:
  FixtureWindow(std::string folder, std::string layout) : folder_(std::move(folder)), layout_(std::move(layout)) {}

  struct Record {
    std::string type;
    std::string sender;
    toolkit::WPARAM wParam = 0;
    toolkit::LPARAM lParam = 0;
  };
  std::vector<Record> notifications;
  // Types other than these are recorded; windowinit and focus noise are left out.
  std::vector<std::string> Types() const;
  std::function<toolkit::LRESULT(uint32_t, toolkit::WPARAM, toolkit::LPARAM, bool&)> onMessage;

  void Notify(toolkit::TNotifyUI& msg) override;
  bool CreateAt(int x, int y);

  // Mouse input as the window's widget would report it, in client coordinates.
  void Press(int x, int y);
  void Release(int x, int y);
  void Click(int x, int y);
  toolkit::CControlUI* Find(const std::string& name) { return m_PaintManager.FindControl(name); }

 protected:
  std::string GetSkinFolder() override { return folder_; }
  std::string GetSkinFile() override { return layout_; }
  std::string GetWindowClassName() const override { return "FixtureWindow"; }
  toolkit::LRESULT HandleCustomMessage(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam,
                                       bool& bHandled) override;

 private:
  std::string folder_;
  std::string layout_;
};

// A key pressed and let go on a window's widget, as Qt reports it.
void SendKey(QWidget* widget, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The centre of a control, for clicking it.
toolkit::UiPoint Centre(toolkit::CControlUI* control);

}  // namespace toolkit_test
