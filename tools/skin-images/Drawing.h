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
    // A fully transparent canvas in the format the painter draws fastest and most exactly on,
    // width by height in layout pixels: it holds PixelRatio() device pixels for each and a
    // painter on it draws in layout pixels, so one drawing serves every density.
    static QImage Blank(int width, int height);
    // Device pixels per layout pixel of the images being drawn (1, or 2 for the "@2x" files).
    static void SetPixelRatio(int ratio);
    static int PixelRatio();
    // A closed three-cornered path: arrow heads, play marks, notches.
    static QPainterPath Triangle(QPointF first, QPointF second, QPointF third);
    // Strokes an open line (a tick, a chevron) with round ends and corners, so the thin
    // glyphs keep soft tips at every size.
    static void StrokeRounded(QPainter& painter, const QPainterPath& path, const QColor& colour,
                              qreal width);
};

} // namespace skinimages
