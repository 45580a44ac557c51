#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

namespace skinimages {

// The pieces every drawing of the skin starts from or keeps coming back to.
class Drawing {
public:
    // A fully transparent canvas in the format the painter draws fastest and most exactly on.
    static QImage Blank(int width, int height);
    // A closed three-cornered path: arrow heads, play marks, notches.
    static QPainterPath Triangle(QPointF first, QPointF second, QPointF third);
    // Strokes an open line (a tick, a chevron) with round ends and corners, so the thin
    // glyphs keep soft tips at every size.
    static void StrokeRounded(QPainter& painter, const QPainterPath& path, const QColor& colour,
                              qreal width);
};

} // namespace skinimages
