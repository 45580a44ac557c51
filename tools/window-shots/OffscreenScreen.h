#pragma once
// The screen the pictures are drawn on: Qt's offscreen platform, no display needed. With
// QT_SCALE_FACTOR above 1 (a high-density screen) the offscreen screen is made that much
// larger in device pixels, so the window still sees a desktop-sized work area.
#include <string>

namespace window_shots {

class OffscreenScreen {
 public:
  // Sets the platform for the application about to be created; make it before the
  // application and keep it until the application is gone.
  OffscreenScreen();
  ~OffscreenScreen();
  OffscreenScreen(const OffscreenScreen&) = delete;
  OffscreenScreen& operator=(const OffscreenScreen&) = delete;

  double Scale() const { return scale_; }
  // "-2x" for pictures drawn at a scale factor of 2, empty at 1.
  std::string FileTag() const;

 private:
  double scale_ = 1.0;
  std::string configPath_;  // the platform's screen description, when one was written
};

}  // namespace window_shots
