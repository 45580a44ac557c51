#pragma once

#include <QImage>

class QPainter;

namespace skinimages {

// The 28 by 28 caption buttons of the dark bars, in their normal, hover and pressed looks.
class CaptionButton {
public:
    enum class Glyph { MainMenu, Minimise, Maximise, Restore, Close };
    enum class State { Normal, Hover, Press };

    static constexpr int kSize = 28;

    static QImage Draw(Glyph glyph, State state);

private:
    static void DrawGlyph(QPainter& painter, Glyph glyph, const QColor& colour);
    // A one-pixel outline just inside box.
    static void Outline(QPainter& painter, const QRect& box, const QColor& colour);
};

} // namespace skinimages
