#include "Drawing.h"

#include <QPen>

namespace skinimages {

QImage Drawing::Blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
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
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace skinimages
