#include "ScreenComposer.h"

#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <QtMath>
#include <algorithm>

#include "ui/toolkit/CWindowWnd.h"

namespace window_shots {

QImage WindowPicture(const toolkit::CWindowWnd& window) {
  QWidget* widget = window.GetHWND();
  if (!widget || !widget->isVisible()) return {};
  // A layered window (the popup shadow) shows this image as it is, alpha and all.
  if (!window.GetLayeredImage().isNull()) return window.GetLayeredImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QRegion shape = widget->mask();
  if (shape.isEmpty()) return painted;
  // A grab ignores the region, yet the screen shows nothing of the window outside it
  // (the rounded corners, the ring a popup leaves for its shadow).
  QImage cut(painted.size(), QImage::Format_ARGB32_Premultiplied);
  cut.setDevicePixelRatio(painted.devicePixelRatio());
  cut.fill(Qt::transparent);
  QPainter painter(&cut);
  painter.setClipRegion(shape);
  painter.drawImage(0, 0, painted);
  return cut;
}

void ScreenComposer::Add(const toolkit::CWindowWnd& window) {
  QImage picture = WindowPicture(window);
  if (picture.isNull()) return;
  const QRect onScreen = window.GetHWND()->geometry();
  layers_.push_back({std::move(picture), onScreen.topLeft()});
}

QImage ScreenComposer::Compose() const {
  // Screen positions are layout pixels; the pictures may hold more pixels than that (a
  // high-density screen), and the composition keeps the densest one's pixels.
  QRect area;
  double ratio = 1.0;
  for (const Layer& layer : layers_) {
    area |= QRect(layer.at, layer.picture.deviceIndependentSize().toSize());
    ratio = std::max(ratio, layer.picture.devicePixelRatio());
  }
  if (area.isEmpty()) return {};
  QImage canvas(QSize(qCeil(area.width() * ratio), qCeil(area.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  for (const Layer& layer : layers_) painter.drawImage(QPointF(layer.at - area.topLeft()), layer.picture);
  painter.end();
  return canvas;
}

}  // namespace window_shots
