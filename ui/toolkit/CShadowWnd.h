#pragma once
// The soft border of a popup: a translucent tool window lying exactly under its popup,
// showing "menu_bk.png" as a nine-grid with its per-pixel alpha. It is redrawn by a 10 ms
// timer, and only after a size change or a change of screen density, so a burst of size
// changes costs one redraw.
#include <QImage>

#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CWindowWnd.h"

namespace toolkit {

inline constexpr int kShadowTimerId = 9000;
inline constexpr int kShadowTimerPeriodMs = 10;
inline constexpr const char* kShadowImage = "file='menu_bk.png' corner='40,8,8,8'";

class CShadowWnd : public CWindowWnd {
 public:
  LRESULT HandleMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void RedrawShadow();
  bool IsRedrawPending() const { return m_bNeedUpdate != 0; }
  // What the window shows for a size: the nine-grid on a transparent image with ratio
  // device pixels per layout pixel, drawn from the image's dense file above 1.
  static QImage RenderShadow(CPaintManagerUI* manager, int width, int height, double ratio = 1.0);

 protected:
  std::string GetWindowClassName() const override { return "UIShadow"; }
  uint32_t GetClassStyle() const override { return UI_CLASSSTYLE_FRAME; }
  void OnFinalMessage() override {}

 private:
  CPaintManagerUI m_pm;  // only finds and draws package images
  int m_bNeedUpdate = 0;
};

}  // namespace toolkit
