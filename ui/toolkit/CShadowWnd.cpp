/*
 * Paints the shadow image off screen and hands it to the layered window; messages only mark it
 * stale, and the timer started at creation does the redraw.
 */
#include "ui/toolkit/CShadowWnd.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

#include "ui/toolkit/CRenderEngine.h"

namespace toolkit {

QImage CShadowWnd::RenderShadow(CPaintManagerUI* manager, int width, int height, double ratio) {
  ratio = std::max(1.0, ratio);
  // The bitmap has the screen's own pixels, so the soft edge is not enlarged from a coarse one.
  QImage image(static_cast<int>(std::ceil(std::max(1, width) * ratio)),
               static_cast<int>(std::ceil(std::max(1, height) * ratio)), QImage::Format_ARGB32_Premultiplied);
  // Lets the painter take layout pixels, and DeviceRatio read the density from the image.
  image.setDevicePixelRatio(ratio);
  // A new QImage holds undefined pixels, so it is cleared to transparent first.
  image.fill(0);
  QPainter painter(&image);
  CRenderEngine::DrawImageString(painter, manager, {0, 0, width, height}, kShadowImage);
  painter.end();
  return image;
}

void CShadowWnd::RedrawShadow() {
  const UiRect rc = GetClientRect();
  const double ratio = GetHWND() ? GetHWND()->devicePixelRatioF() : 1.0;
  UpdateLayeredWindow(RenderShadow(&m_pm, rc.GetWidth(), rc.GetHeight(), ratio));
  m_bNeedUpdate = 0;
}

LRESULT CShadowWnd::HandleMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SetTimer(kShadowTimerId, kShadowTimerPeriodMs);
      break;
    case WM_SIZE:
    case WM_DPICHANGED:
      m_bNeedUpdate = 1;
      break;
    case WM_CLOSE:
      KillTimer(kShadowTimerId);
      break;
    case WM_TIMER:
      // While the window is minimized the flag stays set, so the first tick after it is restored
      // redraws it.
      if (wParam == kShadowTimerId && m_bNeedUpdate == 1 && !IsMinimized()) RedrawShadow();
      break;
    default:
      break;
  }
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

}  // namespace toolkit
