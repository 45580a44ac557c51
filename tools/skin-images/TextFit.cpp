#include "TextFit.h"

#include <QFontMetricsF>

namespace skinimages {

QFont TextFit::Base(int pixels, bool condensed) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(true);
    if (condensed)
        font.setStretch(QFont::Condensed);
    // Full hinting snaps stems to whole pixels, which is what keeps 8-pixel letters legible.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont TextFit::Fit(const QString& text, int maxWidth, int largestPixels, int smallestPixels,
                   bool condensed) {
    for (int pixels = largestPixels; pixels > smallestPixels; --pixels) {
        QFont font = Base(pixels, condensed);
        if (QFontMetricsF(font).horizontalAdvance(text) <= maxWidth)
            return font;
        // Below ten pixels, closing up the letters keeps a long name readable for longer
        // than shrinking it further would.
        if (pixels < 10) {
            font.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
            if (QFontMetricsF(font).horizontalAdvance(text) <= maxWidth)
                return font;
        }
    }
    QFont smallest = Base(smallestPixels, condensed);
    if (QFontMetricsF(smallest).horizontalAdvance(text) > maxWidth)
        smallest.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    return smallest;
}

} // namespace skinimages
