#include "ui/toolkit/CShadowWnd.h"

#include <QPainter>

#include "ui/toolkit/CRenderEngine.h"

namespace toolkit {

QImage CShadowWnd::RenderShadow(CPaintManagerUI* manager, int width, int height) {
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
  image.fill(0);
  QPainter painter(&image);
  CRenderEngine::DrawImageString(painter, manager, {0, 0, width, height}, kShadowImage);
  painter.end();
  return image;
}

void CShadowWnd::RedrawShadow() {
  const UiRect rc = GetClientRect();
  UpdateLayeredWindow(RenderShadow(&m_pm, rc.GetWidth(), rc.GetHeight()));
  m_bNeedUpdate = 0;
}

LRESULT CShadowWnd::HandleMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SetTimer(kShadowTimerId, kShadowTimerPeriodMs);
      break;
    case WM_SIZE:
      m_bNeedUpdate = 1;
      break;
    case WM_CLOSE:
      KillTimer(kShadowTimerId);
      break;
    case WM_TIMER:
      if (wParam == kShadowTimerId && m_bNeedUpdate == 1 && !IsMinimized()) RedrawShadow();
      break;
    default:
      break;
  }
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

}  // namespace toolkit
