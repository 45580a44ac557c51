#include "CaptionButton.h"

#include "Drawing.h"
#include "Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace skinimages {

QImage CaptionButton::Draw(Glyph glyph, State state) {
    QImage image = Drawing::Blank(kSize, kSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    if (state != State::Normal) {
        // Closing is the one destructive caption command; it alone lights up red.
        const bool close = glyph == Glyph::Close;
        QColor face = state == State::Hover ? palette::kAccent : palette::kAccentPressed;
        if (close)
            face = state == State::Hover ? palette::kCloseHover : palette::kClosePressed;
        QPainterPath plate;
        plate.addRoundedRect(QRectF(1, 1, kSize - 2, kSize - 2), 4, 4);
        painter.fillPath(plate, face);
    }
    DrawGlyph(painter, glyph, state == State::Normal ? palette::kLightText : QColor(Qt::white));
    return image;
}

void CaptionButton::Outline(QPainter& painter, const QRect& box, const QColor& colour) {
    // Filled one-pixel bands rather than a pen: a pen is centred on the path and at twice
    // the pixels would straddle the grid by half a pixel.
    painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), colour);
    painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), colour);
    painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), colour);
    painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), colour);
}

void CaptionButton::DrawGlyph(QPainter& painter, Glyph glyph, const QColor& colour) {
    painter.save();
    // Straight glyphs are drawn on whole pixels without smoothing so they stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    switch (glyph) {
    case Glyph::MainMenu:
        for (int y : {9, 13, 17})
            painter.fillRect(QRect(8, y, 12, 2), colour);
        break;
    case Glyph::Minimise:
        painter.fillRect(QRect(8, 17, 12, 2), colour);
        break;
    case Glyph::Maximise:
        Outline(painter, QRect(8, 8, 12, 12), colour);
        painter.fillRect(QRect(8, 8, 12, 2), colour);
        break;
    case Glyph::Restore:
        painter.fillRect(QRect(11, 7, 10, 1), colour);
        painter.fillRect(QRect(20, 7, 1, 10), colour);
        Outline(painter, QRect(7, 11, 10, 10), colour);
        painter.fillRect(QRect(7, 11, 10, 2), colour);
        break;
    case Glyph::Close: {
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(colour, 1.8);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(9, 9), QPointF(19, 19));
        painter.drawLine(QPointF(19, 9), QPointF(9, 19));
        break;
    }
    }
    painter.restore();
}

} // namespace skinimages
