/*
 * Supplies the shared canvas and path helpers of the skin drawings. The pixel ratio is one setting
 * for the whole process and is read when an image is made, so it has to be set before drawing
 * starts.
 */
#include "Drawing.h"

#include <QPen>

namespace skinimages {

namespace {

int g_pixelRatio = 1;

} // namespace

// Anything below 1 becomes 1, so a canvas cannot shrink to nothing.
void Drawing::SetPixelRatio(int ratio) { g_pixelRatio = ratio < 1 ? 1 : ratio; }

int Drawing::PixelRatio() { return g_pixelRatio; }

QImage Drawing::Blank(int width, int height) {
    QImage image(width * g_pixelRatio, height * g_pixelRatio, QImage::Format_ARGB32_Premultiplied);
    // Lets a QPainter work in logical units: a 15 by 15 canvas at ratio 2 holds 30 by 30 pixels.
    image.setDevicePixelRatio(g_pixelRatio);
    image.fill(Qt::transparent);
    return image;
}

QPainterPath Drawing::Triangle(QPointF first, QPointF second, QPointF third) {
    QPainterPath path;
    path.moveTo(first);
    path.lineTo(second);
    path.lineTo(third);
    path.closeSubpath();
    return path;
}

void Drawing::StrokeRounded(QPainter& painter, const QPainterPath& path, const QColor& colour,
                            qreal width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // The pen and the empty brush stay on the painter afterwards; callers that fill shapes next
    // must set their own.
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace skinimages
