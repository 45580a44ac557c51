#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

namespace skinimages {

// The 32 by 32 icons of the format chooser: one tile design per family (video formats,
// audio formats, device makers) carrying the format's or maker's name in white, on one
// line or, where the label breaks it with "\n", on two.
class FormatTile {
public:
    enum class Family { Video, Audio, Device };

    static constexpr int kSize = 32;

    static QImage Draw(Family family, const QString& label);

private:
    static void DrawLines(class QPainter& painter, const QStringList& lines, const QRect& box);
    static void DrawFilmEdges(class QPainter& painter);
    static void DrawWaveform(class QPainter& painter);
    static void DrawPhoneBezel(class QPainter& painter);
};

} // namespace skinimages
