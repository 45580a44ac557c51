#pragma once

#include <QFont>
#include <QString>

namespace skinimages {

// Picks the largest pixel size at which a label still fits a small box, so short names
// get big letters and long ones stay whole instead of being clipped.
class TextFit {
public:
    static QFont Fit(const QString& text, int maxWidth, int largestPixels, int smallestPixels,
                     bool condensed);
    static QFont Base(int pixels, bool condensed);
};

} // namespace skinimages
